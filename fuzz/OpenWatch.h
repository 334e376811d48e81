// While one lives, the process aborts on opening a file outside Qt's own libraries, fonts and
// configuration (OpenWatch.cpp).
#pragma once

class TOpenWatch {
 public:
  TOpenWatch();
  ~TOpenWatch();
  TOpenWatch(const TOpenWatch&) = delete;
  TOpenWatch& operator=(const TOpenWatch&) = delete;
};
