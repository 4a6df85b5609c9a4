// Entry of the 3-D view's tests: they draw with OpenGL and so run on a
// virtual display (on_virtual_display.py), not offscreen.
#include <QApplication>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

namespace {

// The GL driver is unloaded when the display closes, before the leak check
// runs at exit; kept loaded, what it leaves behind is named by its library
// (tests/lsan.supp) instead of by an unknown module.
void keep_gl_drivers_loaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    keep_gl_drivers_loaded();
    return result;
}
