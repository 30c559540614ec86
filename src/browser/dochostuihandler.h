// The host-UI handler a browser asks about scroll bars, border and context menu.
// Our own neutral stand-in for the system interface: plain types, results as numbers,
// and opaque pointers for the objects the launcher never looks into.
#pragma once

#include <cstdint>

namespace hostui {

using HRESULT = long;
using DWORD = std::uint32_t;
using OLECHAR = wchar_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// Refused because a required structure pointer is null.
constexpr HRESULT E_POINTER = -2147467261L; // 0x80004003 as a signed 32-bit value

constexpr DWORD DOCHOSTUIFLAG_NO3DBORDER = 0x04;
constexpr DWORD DOCHOSTUIFLAG_SCROLL_NO = 0x08;
constexpr DWORD DOCHOSTUIFLAG_FLAT_SCROLLBAR = 0x80;

// The five fields the browser exchanges; cbSize always reports the 32-bit layout's 20 bytes.
struct DOCHOSTUIINFO
{
    DWORD cbSize;
    DWORD dwFlags;
    DWORD dwDoubleClick;
    OLECHAR *pchHostCss;
    OLECHAR *pchHostNS;
};
constexpr DWORD kHostInfoSize32 = 20;

// Objects passed through the handler without being looked into.
struct Point;
struct Rect;
struct Message;
struct Guid;
struct Unknown;
struct Dispatch;
struct InPlaceActiveObject;
struct CommandTarget;
struct InPlaceFrame;
struct InPlaceUIWindow;
struct DropTarget;
struct DataObject;

} // namespace hostui

// The fifteen operations in the order the browser's table lists them.
class IDocHostUIHandler
{
public:
    virtual hostui::HRESULT ShowContextMenu(hostui::DWORD dwID, const hostui::Point *ppt,
                                            hostui::Unknown *pcmdtReserved,
                                            hostui::Dispatch *pdispReserved) = 0;
    virtual hostui::HRESULT GetHostInfo(hostui::DOCHOSTUIINFO *pInfo) = 0;
    virtual hostui::HRESULT ShowUI(hostui::DWORD dwID, hostui::InPlaceActiveObject *pActiveObject,
                                   hostui::CommandTarget *pCommandTarget,
                                   hostui::InPlaceFrame *pFrame,
                                   hostui::InPlaceUIWindow *pDoc) = 0;
    virtual hostui::HRESULT HideUI() = 0;
    virtual hostui::HRESULT UpdateUI() = 0;
    virtual hostui::HRESULT EnableModeless(bool fEnable) = 0;
    virtual hostui::HRESULT OnDocWindowActivate(bool fActivate) = 0;
    virtual hostui::HRESULT OnFrameWindowActivate(bool fActivate) = 0;
    virtual hostui::HRESULT ResizeBorder(const hostui::Rect *prcBorder,
                                         hostui::InPlaceUIWindow *pUIWindow,
                                         bool fRameWindow) = 0;
    virtual hostui::HRESULT TranslateAccelerator(const hostui::Message *lpMsg,
                                                 const hostui::Guid *pguidCmdGroup,
                                                 hostui::DWORD nCmdID) = 0;
    virtual hostui::HRESULT GetOptionKeyPath(hostui::OLECHAR **pchKey, hostui::DWORD dw) = 0;
    virtual hostui::HRESULT GetDropTarget(hostui::DropTarget *pDropTarget,
                                          hostui::DropTarget **ppDropTarget) = 0;
    virtual hostui::HRESULT GetExternal(hostui::Dispatch **ppDispatch) = 0;
    virtual hostui::HRESULT TranslateUrl(hostui::DWORD dwTranslate, hostui::OLECHAR *pchURLIn,
                                         hostui::OLECHAR **ppchURLOut) = 0;
    virtual hostui::HRESULT FilterDataObject(hostui::DataObject *pDO,
                                             hostui::DataObject **ppDORet) = 0;

protected:
    ~IDocHostUIHandler() = default;
};
