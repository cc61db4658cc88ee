# Installs the build into a fresh prefix and checks what a desktop finds there: the program,
# its menu entry (valid, in the Education category, named "Tavrel Quiz", starting the installed
# program with the installed icon) and the icon in the hicolor theme at 16 and 32 pixels.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(entry ${PREFIX}/${DATADIR}/applications/com.norvane.Tavrel.desktop)
set(expected
    ${PREFIX}/${BINDIR}/tavrel
    ${entry}
    ${PREFIX}/${DATADIR}/icons/hicolor/16x16/apps/com.norvane.Tavrel.png
    ${PREFIX}/${DATADIR}/icons/hicolor/32x32/apps/com.norvane.Tavrel.png)
foreach(file IN LISTS expected)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
foreach(size 16x16 32x32)
    file(SHA256 ${PREFIX}/${DATADIR}/icons/hicolor/${size}/apps/com.norvane.Tavrel.png installed)
    file(SHA256 ${SOURCE_RESOURCES}/icons/${size}/com.norvane.Tavrel.png drawn)
    if(NOT installed STREQUAL drawn)
        message(FATAL_ERROR "the installed ${size} icon is not the one drawn")
    endif()
endforeach()

execute_process(COMMAND ${VALIDATE} ${entry} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${output}")
endif()

file(READ ${entry} text)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Tavrel Quiz" "Exec=tavrel"
        "Icon=com.norvane.Tavrel")
    string(FIND "\n${text}" "\n${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks the line ${line}")
    endif()
endforeach()
# A list would split this line at its semicolon.
string(FIND "\n${text}" "\nCategories=Education;\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry is not in the Education category")
endif()
