#include "runtime/error.h"

#include "runtime/error_codes.h"

namespace sc::runtime {
namespace {

struct mapping {
    std::uint32_t os_error;
    int error_code;
};

// OS errors with their own row, each to a C errno value (error_codes.h); what is not listed falls
// to the ranges below, then to 22 (EINVAL).
constexpr mapping table[] = {
    {1, 22},   {2, 2},    {3, 2},    {4, 24},   {5, 13},   {6, 9},    {7, 12},   {8, 12},   {9, 12},
    {10, 7},   {11, 8},   {12, 22},  {13, 22},  {15, 2},   {16, 13},  {17, 18},  {18, 2},   {33, 13},
    {53, 2},   {65, 13},  {67, 2},   {80, 17},  {82, 13},  {83, 13},  {87, 22},  {89, 11},  {108, 13},
    {109, 32}, {112, 28}, {114, 9},  {128, 10}, {129, 10}, {130, 9},  {131, 22}, {132, 13}, {145, 41},
    {158, 13}, {161, 2},  {164, 11}, {167, 13}, {183, 17}, {206, 2},  {215, 11}, {1816, 12},
};

}  // namespace

bool error::not_found() const { return error_code == error_code_value::not_found; }
bool error::access_denied() const { return error_code == error_code_value::access_denied; }

int error_code_for(std::uint32_t os_error) {
    for (const mapping& m : table)
        if (m.os_error == os_error) return m.error_code;
    if (os_error >= 19 && os_error <= 36) return 13;  // the sharing and lock family
    if (os_error >= 188 && os_error <= 202) return 8; // bad executable formats
    return 22;
}

}  // namespace sc::runtime
