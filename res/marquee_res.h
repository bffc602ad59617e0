// Resource ids of the marquee and its settings dialog (res/marquee.rc).
#pragma once

#define IDD_MOVING_INFO 562
#define IDD_MOVING_SET 566
// The buttons' pictures (16 x 16, grey 192 taking the button face's colour).
#define IDI_MOVING_SETTINGS 146
#define IDI_MOVING_HIDE 563
#define IDI_MOVING_MULTI 564
#define IDI_MOVING_SINGLE 565

#define IDC_MOVING_SETTINGS 1592
#define IDC_MOVING_LAYOUT 1753
#define IDC_MOVING_HIDE 1754

#define IDC_MOVINGSET_INFO 1374
#define IDC_MOVINGSET_QUOTES 1375
#define IDC_MOVINGSET_CONTINUOUS 1378
#define IDC_MOVINGSET_PAUSE 1379
#define IDC_MOVINGSET_SPACE 1757
#define IDC_MOVINGSET_STOP 1758
#define IDC_MOVINGSET_TOPMOST 1821
