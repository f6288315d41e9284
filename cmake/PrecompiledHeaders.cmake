# Precompiled headers. Most of a file's compile time goes into the standard, Qt and GoogleTest
# headers it includes (about 3 s of a typical 4 s), so they are compiled once per build folder
# and kind of target, and every target of that kind reuses them.
#
# GCC takes a precompiled header only where it was made with the same code model (-fPIC or the
# default -fPIE), the same optimisation and debugging options, and every macro it was made with
# defined alike. The kind follows from what a target links, which also decides those: Qt's targets
# bring -fPIC and their QT_*_LIB macros, GoogleTest its GTEST_ macros. A target's further macros
# (another Qt module's, QtTest's folders) do not matter as long as no precompiled header reads
# them: none includes QtTest or a module beyond Widgets. CMake compiles with -Winvalid-pch, so a
# header GCC turns down is a warning (an error with TALVENIX_WERROR), never a silent slow path.
option(TALVENIX_PCH "Precompile the common standard, Qt and GoogleTest headers" ON)

set(talvenix_pch_std
    <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory>
    <mutex> <optional> <string> <string_view> <thread> <utility> <vector>)
set(talvenix_pch_core ${talvenix_pch_std} <QByteArray> <QObject> <QString> <QTimer>)
set(talvenix_pch_widgets
    ${talvenix_pch_core} <QApplication> <QComboBox> <QLabel> <QPushButton> <QSpinBox>
    <QVBoxLayout> <QWidget>)

# Which precompiled header a target can take: std, core or widgets, with _gtest when it links
# GoogleTest.
function(talvenix_pch_kind target out)
    talvenix_linked_closure(${target} closure)
    if("Qt6::Widgets" IN_LIST closure)
        set(kind widgets)
    elseif("Qt6::Core" IN_LIST closure)
        set(kind core)
    else()
        set(kind std)
    endif()
    talvenix_is_test_code(${target} test_code)
    if(test_code)
        string(APPEND kind _gtest)
    endif()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

# Makes the header of one kind in a target of its own, linked as the kind says.
function(talvenix_pch_holder kind out)
    set(holder talvenix_pch_${kind})
    if(NOT TARGET ${holder})
        string(REPLACE "_gtest" "" base ${kind})
        set(headers ${talvenix_pch_${base}})
        add_library(${holder} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaderHolder.cpp)
        if(base STREQUAL "widgets")
            target_link_libraries(${holder} PRIVATE Qt6::Widgets)
        elseif(base STREQUAL "core")
            target_link_libraries(${holder} PRIVATE Qt6::Core)
        endif()
        if(kind MATCHES "_gtest$")
            target_link_libraries(${holder} PRIVATE GTest::gtest)
            list(APPEND headers <gtest/gtest.h>)
            talvenix_test_code_options(${holder})
        endif()
        talvenix_warnings(${holder})
        target_precompile_headers(${holder} PRIVATE ${headers})
    endif()
    set(${out} ${holder} PARENT_SCOPE)
endfunction()

# Gives every compiled target of the project the precompiled header of its kind. Called once,
# after every folder has been added.
function(talvenix_precompile_headers)
    if(NOT TALVENIX_PCH)
        return()
    endif()
    talvenix_compiled_targets(targets)
    foreach(target IN LISTS targets)
        talvenix_pch_kind(${target} kind)
        talvenix_pch_holder(${kind} holder)
        target_precompile_headers(${target} REUSE_FROM ${holder})
        # g++ 12 warns of bounds and overflows it sees wrongly inside std::string's inlined
        # copies (in char_traits.h) where a string is built with `+`; it leaves them unsaid for
        # system headers, which the headers lose the mark of once precompiled. Bounds and
        # overflows at run time are AddressSanitizer's to check.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                                                     -Wno-stringop-overread -Wno-restrict)
        endif()
    endforeach()
endfunction()
