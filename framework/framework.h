// The whole class library in one include.
#pragma once

#include "framework/app.h"
#include "framework/cmdtarget.h"
#include "framework/controls.h"
#include "framework/datetime.h"
#include "framework/ddx.h"
#include "framework/dialog.h"
#include "framework/gdi.h"
#include "framework/geometry.h"
#include "framework/imagelist.h"
#include "framework/menu.h"
#include "framework/object.h"
#include "framework/resources.h"
#include "framework/seams.h"
#include "framework/socket.h"
#include "framework/text.h"
#include "framework/wnd.h"
