#include "control/control.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    set_platform(&posix_platform());
    platform_start();
    return editor_main(argc, argv);
}
