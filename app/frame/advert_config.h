// The advert buttons of the menu-bar strip as the frame reads them from "neednote.dat" of the per-user
// folder, measured in the strip's advert font: at start-up and again after a reconnect's login (which
// may have brought a new file).
#pragma once

#include <string>

#include "settings/config_sources.h"

AdvertTables ReadAdvertConfig(const std::string& userFolder);
