#include "Core/Helper/Process/ProcessBase.h"
