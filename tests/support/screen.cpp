#include "support/screen.h"
// Placeholder until the libvterm screen lands.
