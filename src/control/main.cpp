/*
 * Installs the POSIX platform and the layer hooks before platform_start, then runs editor_main.
 */
#include "control/control.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    set_platform(&posix_platform());
    connect_layers();
    platform_start();
    return editor_main(argc, argv);
}
