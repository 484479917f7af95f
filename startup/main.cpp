#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("Orbelle Ver 2.30");
      return 0;
    }
  }
  QApplication app(argc, argv);
  return 0;
}
