# The DOS programs: DRIFTLOG.COM and RAMSCOPE.COM in build/dos/, built with Debian's own g++ for
# 16-bit real mode (-m16, g++-multilib) from the same core and program sources as the hosted
# programs, our start-up code and linker script. Everything is linked as objects, never from an
# archive, so any hosted symbol that a core file reaches fails the link.
# The functions below (dos_objects, dos_program, dos_stack_report_platform) are what the DOS
# test programs are built with as well.

set(DOS_CXX ${CMAKE_CXX_COMPILER})
set(DOS_FLAGS -m16 -march=i386 -std=c++20 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic
  -fno-asynchronous-unwind-tables -nostdlib -fno-stack-protector -fno-threadsafe-statics
  -fno-tree-loop-distribute-patterns -msoft-float -ffunction-sections -fdata-sections -Wall -Wextra
  -I${CMAKE_SOURCE_DIR})
# Each function and object in its own section, so that the link keeps only what is reached.
set(DOS_LINK_FLAGS -T ${CMAKE_SOURCE_DIR}/platform/dos/com.ld -static -no-pie -Wl,--build-id=none
  -Wl,--gc-sections -Wl,--no-warn-rwx-segments)

# Can this compiler build 16-bit code with the freestanding headers the core uses?
if(NOT DEFINED DOS_TOOLCHAIN)
  set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/dos_probe.cpp)
  file(WRITE ${probe} "#include <array>\n#include <span>\n#include <string_view>\nint f() { return 0; }\n")
  execute_process(COMMAND ${DOS_CXX} ${DOS_FLAGS} -c ${probe} -o ${probe}.o
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(DOS_TOOLCHAIN ON CACHE BOOL "Build the DOS programs (g++ -m16 works)")
  else()
    set(DOS_TOOLCHAIN OFF CACHE BOOL "Build the DOS programs (g++ -m16 works)")
  endif()
endif()
if(NOT DOS_TOOLCHAIN)
  message(STATUS "DOS programs: not built (g++ -m16 does not work here; install g++-multilib)")
  return()
endif()
message(STATUS "DOS programs: build/dos/DRIFTLOG.COM and RAMSCOPE.COM")

set(DOS_OUTPUT ${CMAKE_BINARY_DIR}/dos)

# dos_objects(VAR [DEFINE d] sources...): compiles each source for DOS; VAR gets the objects.
# A DEFINE gives a second set of objects (in a folder of that name) compiled with -Dd.
function(dos_objects var)
  cmake_parse_arguments(arg "" "DEFINE" "" ${ARGN})
  set(folder ${DOS_OUTPUT}/obj)
  set(extra)
  if(arg_DEFINE)
    set(folder ${DOS_OUTPUT}/obj-${arg_DEFINE})
    set(extra -D${arg_DEFINE})
  endif()
  set(objects)
  foreach(source ${arg_UNPARSED_ARGUMENTS})
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    set(object ${folder}/${relative}.o)
    get_filename_component(object_dir ${object} DIRECTORY)
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
      COMMAND ${DOS_CXX} ${DOS_FLAGS} ${extra} -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "DOS: compiling ${relative}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(${var} ${objects} PARENT_SCOPE)
endfunction()

# dos_program(FILE OBJECTS...): links FILE (a path ending in .COM) and its map.
function(dos_program file)
  get_filename_component(dir ${file} DIRECTORY)
  add_custom_command(OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${DOS_CXX} ${DOS_FLAGS} ${DOS_LINK_FLAGS} -Wl,-Map=${file}.map -o ${file}.elf ${ARGN}
    COMMAND objcopy -O binary ${file}.elf ${file}
    DEPENDS ${ARGN} ${CMAKE_SOURCE_DIR}/platform/dos/com.ld
    COMMENT "DOS: linking ${file}"
    VERBATIM)
endfunction()

# The start-up code and the runtime (with the floating point in software), which every DOS
# program needs, and the platform services.
set(DOS_BASE_SOURCES ${CMAKE_SOURCE_DIR}/platform/dos/start.S
  ${CMAKE_SOURCE_DIR}/platform/dos/runtime.cpp ${CMAKE_SOURCE_DIR}/platform/dos/soft_float.cpp)
file(GLOB DOS_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/dos/*.cpp)
list(REMOVE_ITEM DOS_PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/dos/runtime.cpp
  ${CMAKE_SOURCE_DIR}/platform/dos/soft_float.cpp)

# The same source lists as the hosted libraries.
get_target_property(console_sources console SOURCES)
get_target_property(driftlog_sources driftlog_core SOURCES)
get_target_property(ramscope_sources ramscope_core SOURCES)

dos_objects(DOS_BASE_OBJECTS ${DOS_BASE_SOURCES})
dos_objects(DOS_PLATFORM_OBJECTS ${DOS_PLATFORM_SOURCES})
dos_objects(DOS_CONSOLE_OBJECTS ${console_sources})
dos_objects(DOS_DRIFTLOG_CORE_OBJECTS ${driftlog_sources})
dos_objects(DOS_RAMSCOPE_CORE_OBJECTS ${ramscope_sources})
dos_objects(DOS_DRIFTLOG_ENTRY ${CMAKE_SOURCE_DIR}/platform/dos/mains/driftlog.cpp)
dos_objects(DOS_RAMSCOPE_ENTRY ${CMAKE_SOURCE_DIR}/platform/dos/mains/ramscope.cpp)

set(DOS_DRIFTLOG_PARTS ${DOS_CONSOLE_OBJECTS} ${DOS_DRIFTLOG_CORE_OBJECTS} ${DOS_DRIFTLOG_ENTRY})
set(DOS_RAMSCOPE_PARTS ${DOS_CONSOLE_OBJECTS} ${DOS_RAMSCOPE_CORE_OBJECTS} ${DOS_RAMSCOPE_ENTRY})
dos_program(${DOS_OUTPUT}/DRIFTLOG.COM ${DOS_BASE_OBJECTS} ${DOS_PLATFORM_OBJECTS}
  ${DOS_DRIFTLOG_PARTS})
dos_program(${DOS_OUTPUT}/RAMSCOPE.COM ${DOS_BASE_OBJECTS} ${DOS_PLATFORM_OBJECTS}
  ${DOS_RAMSCOPE_PARTS})
add_custom_target(dos_programs ALL DEPENDS ${DOS_OUTPUT}/DRIFTLOG.COM ${DOS_OUTPUT}/RAMSCOPE.COM)

# dos_stack_report_platform(VAR): VAR gets the platform objects with a process end that reports
# how deep the stack went (system.cpp compiled with DOS_STACK_REPORT).
function(dos_stack_report_platform var)
  dos_objects(stack_system DEFINE DOS_STACK_REPORT ${CMAKE_SOURCE_DIR}/platform/dos/system.cpp)
  set(objects ${DOS_PLATFORM_OBJECTS})
  list(FILTER objects EXCLUDE REGEX "/system\\.cpp\\.o$")
  list(APPEND objects ${stack_system})
  set(${var} ${objects} PARENT_SCOPE)
endfunction()
