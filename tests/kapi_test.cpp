#include "kurulum_ortami.h"
