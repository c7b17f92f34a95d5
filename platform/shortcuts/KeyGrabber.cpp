#include "platform/shortcuts/KeyGrabber.h"
