# Test code: the targets that link GoogleTest. Their own speed hardly matters, since what they
# test is compiled as the build type says (the programs' libraries with -O2 in a release build),
# while -O2 makes a test file compile about a fifth longer than -Og does. -Og still counts as
# optimising, as _FORTIFY_SOURCE in Debian's flags asks.
set(TALVENIX_TEST_CODE_OPTIONS -Og CACHE STRING "Compiler options added to the test code's targets")

# Whether a target is test code, in `out`.
function(talvenix_is_test_code target out)
    talvenix_linked_closure(${target} closure)
    if("GTest::gtest" IN_LIST closure OR "GTest::GTest" IN_LIST closure)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

function(talvenix_test_code_options target)
    target_compile_options(${target} PRIVATE ${TALVENIX_TEST_CODE_OPTIONS})
endfunction()

# Gives every test code target its options. Called once, after every folder has been added.
function(talvenix_compile_test_code)
    talvenix_compiled_targets(targets)
    foreach(target IN LISTS targets)
        talvenix_is_test_code(${target} test_code)
        if(test_code)
            talvenix_test_code_options(${target})
        endif()
    endforeach()
endfunction()
