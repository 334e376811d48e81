// While on, the process aborts on opening a file outside Qt's own libraries, fonts and
// configuration (OpenWatch.cpp).
#pragma once

void WatchOpens(bool on);
