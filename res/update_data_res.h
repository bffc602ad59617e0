// Ids of the data update dialog (res/update_data.rc).
#pragma once

#define IDD_UPDATE_DATA 653
#define IDC_UPDATE_DATA_PROGRESS 501
#define IDC_UPDATE_DATA_TEXT 5030
