# The environment of every test: offscreen, with HOME and the XDG folders inside the build tree, so
# no test can reach the real home folder, and in the plain C locale, so the texts are the English
# ones whatever the language of whoever runs the tests.
function(vellmark_test_environment out name)
    set(home ${CMAKE_CURRENT_BINARY_DIR}/home/${name})
    file(MAKE_DIRECTORY ${home}/.runtime)
    file(CHMOD ${home}/.runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(${out}
        "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;XDG_STATE_HOME=${home}/.local/state;XDG_RUNTIME_DIR=${home}/.runtime;QT_QPA_PLATFORMTHEME=;LANG=C.UTF-8;LC_ALL=;LC_MESSAGES=;LC_NUMERIC=;LANGUAGE="
        PARENT_SCOPE)
endfunction()

# vellmark_add_test(name SOURCES a.cpp ... [LIBS ...])
# One executable per test class, run in the environment above.
function(vellmark_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    vellmark_test_environment(environment ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    # Reports from inside Qt, which is not built with the sanitizer, are suppressed.
    if(VELLMARK_SANITIZE STREQUAL "thread")
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
            "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")
    endif()
endfunction()

# vellmark_add_test_run(name EXECUTABLE test ENVIRONMENT VAR=value ...)
# One more run of a test's executable, with variables of its own over the environment above.
function(vellmark_add_test_run name)
    cmake_parse_arguments(ARG "" "EXECUTABLE" "ENVIRONMENT" ${ARGN})
    add_test(NAME ${name} COMMAND ${ARG_EXECUTABLE})
    vellmark_test_environment(environment ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment};${ARG_ENVIRONMENT}")
endfunction()
