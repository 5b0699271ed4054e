# The sources of the product's libraries (sc_<folder>) and of the fake OS that stands in for
# src/platform/win32 in the native build, as paths from the project's top. Listed, not globbed: a
# glob is checked again at every build, which leaves the build never clean. The test
# sources_listed (tests/layers/check_listed.py) fails on a source under src/ that no list here
# names. Read by the top CMakeLists.txt and by the fuzz project (tests/fuzz).

# The OS under the logic: Win32 in the Windows build, the recording fake in the native one.
set(sc_sources_platform
  src/platform/win32/win32_platform.cpp
  src/platform/win32/win32_check_calls.cpp
  src/platform/win32/win32_jobs.cpp
)

set(sc_sources_fake
  tests/fake/fake_platform.cpp
  tests/fake/fake_faults.cpp
  tests/fake/fake_memory.cpp
)
# The fake of the pre-flight check's own calls: a library of its own in the native build, linked
# by the check's library, so that only the check's programs link it.
set(sc_sources_fake_check_calls tests/fake/fake_check_calls.cpp)

set(sc_sources_runtime
  src/runtime/descriptor_table.cpp
  src/runtime/environment.cpp
  src/runtime/error.cpp
  src/runtime/exit.cpp
  src/runtime/handover_block.cpp
  src/runtime/inherited_descriptors.cpp
  src/runtime/journal.cpp
  src/runtime/journal_fields.cpp
  src/runtime/json_text.cpp
  src/runtime/process_state.cpp
  src/runtime/raw_write.cpp
  src/runtime/report_line.cpp
  src/runtime/start_up_report.cpp
  src/runtime/strict_mode.cpp
  src/runtime/time_limits.cpp
  src/runtime/version_code_page.cpp
)

set(sc_sources_runners
  src/runners/argument_vector.cpp
  src/runners/child_job.cpp
  src/runners/command_line.cpp
  src/runners/command_runner.cpp
  src/runners/limit_stop.cpp
  src/runners/program_lookup.cpp
  src/runners/program_runner.cpp
  src/runners/program_width.cpp
  src/runners/run_journal.cpp
  src/runners/start_record.cpp
  src/runners/step_report.cpp
  src/runners/text_string.cpp
)

set(sc_sources_recordio
  src/recordio/close_unit.cpp
  src/recordio/connection_buffer.cpp
  src/recordio/connection_lookup.cpp
  src/recordio/connection_store.cpp
  src/recordio/error_catalogue.cpp
  src/recordio/error_numbers.cpp
  src/recordio/list_items.cpp
  src/recordio/list_read.cpp
  src/recordio/list_read_integer.cpp
  src/recordio/list_read_scanner.cpp
  src/recordio/list_write.cpp
  src/recordio/list_write_console.cpp
  src/recordio/list_write_file.cpp
  src/recordio/list_write_layout.cpp
  src/recordio/open_unit.cpp
  src/recordio/record_io_start.cpp
  src/recordio/record_io_state.cpp
  src/recordio/run_time_error.cpp
  src/recordio/unit_table.cpp
)

set(sc_sources_console
  src/console/console_text.cpp
  src/console/pause_stop.cpp
  src/console/reply_line.cpp
)

set(sc_sources_setcontrol
  src/setcontrol/set_commands.cpp
  src/setcontrol/set_control_sequence.cpp
  src/setcontrol/strict_stop.cpp
  src/setcontrol/watched_step.cpp
)

set(sc_sources_main
  src/main/start_up.cpp
)

set(sc_sources_check
  src/check/arguments.cpp
  src/check/check_process.cpp
  src/check/control_file_check.cpp
  src/check/exit_code_text.cpp
  src/check/file_probe.cpp
  src/check/findings.cpp
  src/check/folder_check.cpp
  src/check/journal_check.cpp
  src/check/journal_story.cpp
  src/check/json_record.cpp
  src/check/machine_checks.cpp
  src/check/program_check.cpp
  src/check/run_age.cpp
  src/check/saved_outputs_check.cpp
  src/check/set_inputs_check.cpp
)

# The entries of the two programs, outside the libraries (Windows build only).
set(sc_entry_setcontrol src/main/main.cpp)
set(sc_entry_check src/check/entry/check_main.cpp)

# The Windows tools of the end-to-end tests (tests/tools, Windows build only), by name.
set(sc_test_tools
  do_nothing
  hangs_after_child
  journal_child
  launcher
  makes_kvra
  never_ends
  process_driver
  read_driver
  report_child
  run_alongside
  screen_of
  stop_parent
  units_driver
  watch_run
  write_driver
)
set(sc_sources_test_tools ${sc_test_tools})
list(TRANSFORM sc_sources_test_tools PREPEND tests/tools/)
list(TRANSFORM sc_sources_test_tools APPEND .cpp)
