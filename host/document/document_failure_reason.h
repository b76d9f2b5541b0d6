// The word-processing translators' result codes by name, and a failed
// request's reason as filterhost prints it.
#pragma once

#include <stdint.h>

#include <string>

// "DOC_ERR_BAD_FILE" and the like, without a reason.
const char* DocumentCodeName(int16_t code);

// Why a request failed: what the translator said with the code and its
// name, "This file is password protected (12 DOC_ERR_BAD_FILE)"; `generic`
// (the code's usual reason) when it said nothing.
std::string FailureReason(int16_t code, const std::string& said, const char* generic);
