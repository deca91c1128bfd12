// A host that loads the module and unloads it again before its event loop
// ever runs: whatever the module posted at load must go with it.
#include <QApplication>
#include <QTimer>
#include <dlfcn.h>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s module.so\n", argv[0]);
        return 2;
    }
    void *module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto libExit = reinterpret_cast<void (*)()>(dlsym(module, "LibExit"));
    if (!libExit)
        return 2;
    libExit();
    dlclose(module);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
