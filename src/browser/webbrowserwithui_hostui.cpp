// The host-UI handler side of the browser: answers from UISettings, no side effects.
#include "webbrowserwithui.h"

using namespace hostui;

HRESULT TWebBrowserWithUI::ShowContextMenu(DWORD, const Point *, Unknown *, Dispatch *)
{
    // S_OK makes contextMenuEvent accept the event so that no menu opens. S_FALSE lets the view
    // show its default menu.
    return FUISettings.EnableContextMenu() ? S_FALSE : S_OK;
}

HRESULT TWebBrowserWithUI::GetHostInfo(DOCHOSTUIINFO *pInfo)
{
    if (!pInfo)
        return E_POINTER;
    // dwFlags is rebuilt from zero on every call, so a flag from an earlier answer never lingers.
    pInfo->cbSize = kHostInfoSize32;
    pInfo->dwFlags = 0;
    // Each flag mirrors one setting. For example, with scroll bars disabled this sets
    // DOCHOSTUIFLAG_SCROLL_NO, and applyHostInfo then turns ShowScrollBars off.
    if (!FUISettings.EnableScrollBars())
        pInfo->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
    if (FUISettings.EnableFlatScrollBars())
        pInfo->dwFlags |= DOCHOSTUIFLAG_FLAT_SCROLLBAR;
    if (!FUISettings.Enable3DBorder())
        pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER;
    return S_OK;
}

HRESULT TWebBrowserWithUI::ShowUI(DWORD, InPlaceActiveObject *, CommandTarget *, InPlaceFrame *,
                                  InPlaceUIWindow *)
{
    // This host adds no UI of its own, so this and most handlers below return S_FALSE.
    return S_FALSE;
}

HRESULT TWebBrowserWithUI::HideUI()
{
    return S_FALSE;
}

HRESULT TWebBrowserWithUI::UpdateUI()
{
    return S_FALSE;
}

HRESULT TWebBrowserWithUI::EnableModeless(bool)
{
    return S_FALSE;
}

HRESULT TWebBrowserWithUI::OnDocWindowActivate(bool)
{
    return S_FALSE;
}

HRESULT TWebBrowserWithUI::OnFrameWindowActivate(bool)
{
    return S_FALSE;
}

HRESULT TWebBrowserWithUI::ResizeBorder(const Rect *, InPlaceUIWindow *, bool)
{
    return S_FALSE;
}

HRESULT TWebBrowserWithUI::TranslateAccelerator(const Message *, const Guid *, DWORD)
{
    return S_FALSE;
}

HRESULT TWebBrowserWithUI::GetOptionKeyPath(OLECHAR **, DWORD)
{
    return S_FALSE;
}

HRESULT TWebBrowserWithUI::GetDropTarget(DropTarget *, DropTarget **ppDropTarget)
{
    // A given out-pointer is set to null, so the caller never reads an unset value; a null
    // out-pointer is skipped.
    if (ppDropTarget)
        *ppDropTarget = nullptr;
    return S_FALSE;
}

HRESULT TWebBrowserWithUI::GetExternal(Dispatch **ppDispatch)
{
    if (ppDispatch)
        *ppDispatch = nullptr;
    // Succeeds with a null object, so the page is given no external object.
    return S_OK;
}

HRESULT TWebBrowserWithUI::TranslateUrl(DWORD, OLECHAR *, OLECHAR **)
{
    return S_FALSE;
}

HRESULT TWebBrowserWithUI::FilterDataObject(DataObject *, DataObject **ppDORet)
{
    if (ppDORet)
        *ppDORet = nullptr;
    return S_FALSE;
}
