#include "register/individual.h"
