# The Windows program is one file: Qt is linked in statically with the plug-ins the windows need
# (the platform, the native style, and the picture formats of the icon, the splash logo and the
# marquee picture), and so are the C and C++ runtimes.
add_library(tavrel_windows_program INTERFACE)
target_link_libraries(tavrel_windows_program INTERFACE
    Qt5::QWindowsIntegrationPlugin Qt5::QWindowsVistaStylePlugin
    Qt5::QJpegPlugin Qt5::QGifPlugin Qt5::QICOPlugin)
target_link_options(tavrel_windows_program INTERFACE -static -Wl,--gc-sections -s)
