// The record statement a failure belongs to, or none.
#pragma once

namespace sc::recordio {

enum class statement_kind { none, close, write, open, read };

}  // namespace sc::recordio
