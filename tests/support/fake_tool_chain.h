// A tool chain on the fake OS for whole runs: an interpreter that carries out "copy A  B", a
// calculation program whose behaviour can be set per set input, and a final program. Each child
// moves the fake's tick count, so that a journal's durations are known.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "fake/fake_platform.h"
#include "main/start_up.h"
#include "support/fresh_process.h"

namespace sc::testing {

inline const std::string fake_shell = "C:\\WIN\\CMD.EXE";
inline const std::string fake_nuvor = "C:\\KVRA\\NUVOR.EXE";
inline const std::string fake_final = "C:\\KVRA\\ravolinex.exe";

// What the calculation does when FSM.TXT holds a set's input ("set k").
inline constexpr std::uint64_t copy_ms = 5, calculation_ms = 40, final_ms = 7;

struct calculation_behaviour {
    std::uint32_t exit_code = 0;
    bool writes_output = true;
    std::uint64_t ms = calculation_ms;  // how long it runs
};

inline void install_fake_tool_chain(int sets, std::map<std::string, calculation_behaviour> by_input = {}) {
    fake::add_folder("C:\\WIN");
    fake::os().environment = std::vector<std::string>{"COMSPEC=" + fake_shell, "PATH=C:\\WIN"};
    fake::add_program(fake_shell, [](const fake::spawned& s) {
        fake::os().ticks += copy_ms;
        std::istringstream words(s.command_line);
        std::string self, slash_c, verb, from, to;
        words >> self >> slash_c >> verb >> from >> to;
        if (verb != "copy" || !fake::has_file(from)) return 1u;
        fake::add_file(to, fake::file_bytes(from));
        return 0u;
    });
    fake::add_program(fake_nuvor, [by_input](const fake::spawned&) {
        std::string input = fake::has_file("C:\\KVRA\\FSM.TXT") ? fake::file_bytes("C:\\KVRA\\FSM.TXT") : "none";
        auto b = by_input.find(input);
        calculation_behaviour behaviour = b == by_input.end() ? calculation_behaviour{} : b->second;
        fake::os().ticks += behaviour.ms;
        if (behaviour.writes_output) fake::add_file("C:\\KVRA\\DaridOut.txt", "result of " + input);
        return behaviour.exit_code;
    });
    fake::add_program(fake_final, [](const fake::spawned&) {
        fake::os().ticks += final_ms;
        return 0u;
    });
    for (int k = 1; k <= sets; ++k) {
        fake::add_file("C:\\KVRA\\FSM" + std::to_string(k) + ".TXT", "set " + std::to_string(k));
        fake::add_file("C:\\KVRA\\D" + std::to_string(k) + ".TXT", "line " + std::to_string(k));
    }
}

// The whole controller as its entry runs it, with `replies` on standard input, to its end; its
// exit status. A run that does not end fails the test.
inline std::uint32_t run_controller(const std::string& replies = "") {
    fake::os().streams[0].input = replies;
    std::optional<std::uint32_t> status = exit_status_of([] { main::run_process(); });
    if (!status) ADD_FAILURE() << "the run did not end";
    return status.value_or(0xDEAD);
}

}  // namespace sc::testing
