// The login of start-up: shows the login dialog modally. True when the user logged in or chose to
// run offline (*offline tells which); false when the program is to end.
#pragma once

bool RunStartupLogin(bool restart, bool* offline);
