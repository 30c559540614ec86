/*
 * Turns every page switch off, including the three that start out on.
 */
#include "enhancedwebbrowserui.h"

void TEnhancedWebBrowserUI::switchAllOff()
{
    FEnableScrollBars = false;
    FEnableFlatScrollBars = false;
    FEnableContextMenu = false;
    FEnable3DBorder = false;
}
