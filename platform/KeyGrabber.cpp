#include "platform/KeyGrabber.h"
