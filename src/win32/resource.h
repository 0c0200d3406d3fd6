#pragma once

// Resource and command identifiers shared by quarvel.rc and the window code.
#define IDI_QUARVEL 1
#define IDB_BANNER 2
#define IDM_MAIN 3

#define IDM_FILE_OPEN 101
#define IDM_FILE_EXIT 102
#define IDM_VIEW_UV_LAYOUT 103
