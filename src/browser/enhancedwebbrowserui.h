// The four page switches a window sets on its browser before navigating.
#pragma once

class TEnhancedWebBrowserUI
{
public:
    bool EnableScrollBars() const { return FEnableScrollBars; }
    bool EnableFlatScrollBars() const { return FEnableFlatScrollBars; }
    bool EnableContextMenu() const { return FEnableContextMenu; }
    bool Enable3DBorder() const { return FEnable3DBorder; }

    void setEnableScrollBars(bool value) { FEnableScrollBars = value; }
    void setEnableFlatScrollBars(bool value) { FEnableFlatScrollBars = value; }
    void setEnableContextMenu(bool value) { FEnableContextMenu = value; }
    void setEnable3DBorder(bool value) { FEnable3DBorder = value; }

    // What both windows do before they navigate: a bare page, no menu.
    void switchAllOff();

private:
    bool FEnableFlatScrollBars = false;
    bool FEnable3DBorder = true;
    bool FEnableContextMenu = true;
    bool FEnableScrollBars = true;
};
