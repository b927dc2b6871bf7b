#include "support/gui.h"
