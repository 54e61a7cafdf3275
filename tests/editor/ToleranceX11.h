#pragma once

namespace essai
{
// Xvfb runs no window manager, so window-manager atoms the framework sets on a desktop window may
// not exist and the server answers with an X error, which Xlib's default handler turns into an
// exit. Hosts, and the framework's own applications, install a tolerant handler: so do the tests
// that open real windows.
void tolererErreursX11();
} // namespace essai
