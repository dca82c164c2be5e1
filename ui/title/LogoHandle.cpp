// LogoHandle: the logo's scene hook; the loading overlay drives the whole sequence, so this does nothing.
#include "ui/title/LogoHandle.h"

void LogoHandle::SceneGo() {}
