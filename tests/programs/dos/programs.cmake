# The DOS programs of the DOSBox tests, in build/dos/tests/, and the stack-report builds of the
# programs in build/dos/stack/ (the same objects but for a process end that reports the stack).
# Included from the top CMakeLists.txt after platform/dos/dos.cmake, whose functions and objects
# it uses: custom commands are seen only by targets of the directory that defines them, so these
# programs are defined in the same folder as the objects they share with the DOS programs.
if(NOT DOS_TOOLCHAIN)
  return()
endif()
set(dos_tests ${DOS_OUTPUT}/tests)
set(dos_stack ${DOS_OUTPUT}/stack)
set(dos_test_programs)

# Programs that need only the start-up code and the runtime.
foreach(name keys scrcopy cmosread vidmode ticks cpukind runwith)
  string(TOUPPER ${name} upper)
  dos_objects(objects ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
  dos_program(${dos_tests}/${upper}.COM ${DOS_BASE_OBJECTS} ${objects})
  list(APPEND dos_test_programs ${dos_tests}/${upper}.COM)
endforeach()

dos_stack_report_platform(stack_platform)
dos_objects(ramsim ${CMAKE_CURRENT_LIST_DIR}/ramsim.cpp)
dos_program(${dos_stack}/DRIFTLOG.COM ${DOS_BASE_OBJECTS} ${stack_platform} ${DOS_DRIFTLOG_PARTS})
dos_program(${dos_stack}/RAMSCOPE.COM ${DOS_BASE_OBJECTS} ${stack_platform} ${DOS_RAMSCOPE_PARTS})
dos_program(${dos_stack}/RAMSIM.COM ${DOS_BASE_OBJECTS} ${stack_platform} ${DOS_CONSOLE_OBJECTS}
  ${DOS_RAMSCOPE_CORE_OBJECTS} ${ramsim})
list(APPEND dos_test_programs ${dos_stack}/DRIFTLOG.COM ${dos_stack}/RAMSCOPE.COM
  ${dos_stack}/RAMSIM.COM)

# The file errors need the console and the platform.
dos_objects(fileerr ${CMAKE_CURRENT_LIST_DIR}/fileerr.cpp)
dos_program(${dos_tests}/FILEERR.COM ${DOS_BASE_OBJECTS} ${DOS_PLATFORM_OBJECTS}
  ${DOS_CONSOLE_OBJECTS} ${fileerr})
list(APPEND dos_test_programs ${dos_tests}/FILEERR.COM)

# The number checks need the console, the viewer's entries and the platform.
dos_objects(numbers ${CMAKE_CURRENT_LIST_DIR}/numbers.cpp)
dos_program(${dos_tests}/NUMBERS.COM ${DOS_BASE_OBJECTS} ${DOS_PLATFORM_OBJECTS}
  ${DOS_CONSOLE_OBJECTS} ${DOS_DRIFTLOG_CORE_OBJECTS} ${numbers})
list(APPEND dos_test_programs ${dos_tests}/NUMBERS.COM)

add_custom_target(dos_test_programs ALL DEPENDS ${dos_test_programs})
# The objects that both share are made once, by the programs, before the tests link them: two
# targets building the same outputs side by side would race.
add_dependencies(dos_test_programs dos_programs)
