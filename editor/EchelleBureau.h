#pragma once

// The desktop's scale as the framework reads it for a Standalone (XSETTINGS'
// Gdk/WindowScalingFactor, else Xft/DPI over 96), which it does not apply inside a plug-in; 1 in
// the Standalone, which the framework scales itself, and without a settings manager.
double echelleBureau();
