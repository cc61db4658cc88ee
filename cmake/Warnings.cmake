# Project-wide compile options, attached to every target through tavrel_compile_options.
add_library(tavrel_compile_options INTERFACE)
target_compile_options(tavrel_compile_options INTERFACE -Wall -Wextra -Wpedantic)
if(TAVREL_WARNINGS_AS_ERRORS)
    target_compile_options(tavrel_compile_options INTERFACE -Werror)
endif()
if(TAVREL_SANITIZE)
    target_compile_options(tavrel_compile_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(tavrel_compile_options INTERFACE -fsanitize=address,undefined)
endif()
