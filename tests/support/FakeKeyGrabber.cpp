#include "FakeKeyGrabber.h"
