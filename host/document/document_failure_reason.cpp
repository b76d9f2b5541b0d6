#include "host/document/document_failure_reason.h"

#include "hostif/document_codes.h"

const char* DocumentCodeName(int16_t code) {
  switch (code) {
    case DOC_ERR_NO_MEMORY: return "DOC_ERR_NO_MEMORY";
    case DOC_ERR_BAD_FILE: return "DOC_ERR_BAD_FILE";
    default: return "an unknown error code";
  }
}

std::string FailureReason(int16_t code, const std::string& said, const char* generic) {
  if (said.empty()) return generic;
  return said + " (" + std::to_string(code) + " " + DocumentCodeName(code) + ")";
}
