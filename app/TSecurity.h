#pragma once

// The scrambler lives in the non-GUI library skm_security.
#include "platform/security/TSecurity.h"
