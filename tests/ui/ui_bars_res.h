// Resource ids of the frame-bar tests and the bars demo.
#pragma once

#define IDR_BARS_DEMO_TOOLS 700
#define ID_DEMO_TOOL_FIRST 34001
#define IDD_CAPTION_TEST 701
#define IDD_CAPTION_PLAIN 702
#define IDC_CAPTION_NOTE 1101
