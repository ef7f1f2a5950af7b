// The desktop's scale factor for drawing the setup dialog: 1 at the usual 96 dots per inch.
#pragma once

// In quarter steps from 1 to 3; 1 when the desktop says nothing.
float desktopScale();
