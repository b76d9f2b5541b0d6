// The installation-type and custom dialogs, answered from the responses.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "kernel/machine_paths.h"
#include "nx/engine_state.h"
#include "nx/nx.h"
#include "setupkit/response_file.h"

namespace {

// An answer word as the engine's number; -1 (ask again) for anything else.
int AnswerNumber(const std::string& answer) {
  if (answer.empty() || answer.size() > 4 || answer.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return atoi(answer.c_str());
}

void SelectType(int type) {
  for (nx::Component& component : nx::Engine().config.components)
    component.selected = std::find(component.types.begin(), component.types.end(), type) != component.types.end();
}

bool Offered(int answer, std::initializer_list<int> offered) {
  return std::find(offered.begin(), offered.end(), answer) != offered.end();
}

// The custom dialog's question: every component, whether it is on now, and
// what answers it.
std::string CustomPrompt() {
  std::string prompt = "components: 0 proceed, 1 back, 6 quit [<COMPONENT>=1 or 0; ...]";
  size_t width = 0;
  for (const nx::Component& component : nx::Engine().config.components) width = std::max(width, component.name.size());
  for (const nx::Component& component : nx::Engine().config.components) {
    prompt += "\n  " + component.name + std::string(width - component.name.size(), ' ');
    prompt += component.selected ? "  on   " : "  off  ";
    prompt += component.title;
  }
  return prompt;
}

std::string SelectedNames() {
  std::string names;
  for (const nx::Component& component : nx::Engine().config.components) {
    if (!component.selected) continue;
    if (!names.empty()) names += ",";
    names += component.name;
  }
  return names;
}

}  // namespace

extern "C" {

int NXAPI NXInstallTypeDialog(HWND, int comingBack) {
  setupkit::DialogAnswer answer;
  const std::string prompt = "installation type: 2 typical, 3 minimum, 4 custom, 6 quit [APPDIR=<directory>]\n"
                             "  the application goes to " + nx::Engine().config.appDir;
  if (!setupkit::TakeDialogAnswer("TYPE", prompt, answer)) {
    nx::Log("TYPE unanswered");
    return 6;  // the setup asks whether to quit
  }
  int type = AnswerNumber(answer.answer);
  // The setup shows the dialog again for any other answer: say why first.
  if (!Offered(type, {2, 3, 4, 6}))
    fprintf(stderr, "setup: \"%s\" is not an answer to the installation-type dialog (2 typical, 3 minimum, "
                    "4 custom, 6 quit)\n", answer.answer.c_str());
  if (const std::string* dir = answer.Find("APPDIR")) {
    // Registered and used as the full path it names, "." and ".." resolved.
    if (!dir->empty())
      nx::Engine().config.appDir = winkernel::MachineActive() ? winkernel::WindowsPath(dir->c_str()) : *dir;
  }
  if (type == 2 || type == 3) SelectType(type);
  if (type == 4 && SelectedNames().empty()) SelectType(2);  // custom starts from typical
  nx::Log("TYPE " + std::to_string(type) + "|" + std::to_string(comingBack) + "|" + SelectedNames());
  return type;
}

int NXAPI NXCustomDialog(HWND) {
  setupkit::DialogAnswer answer;
  if (!setupkit::TakeDialogAnswer("CUSTOM", CustomPrompt(), answer)) {
    nx::Log("CUSTOM unanswered");
    return 6;
  }
  int result = AnswerNumber(answer.answer);
  if (!Offered(result, {0, 1, 6}))
    fprintf(stderr, "setup: \"%s\" is not an answer to the custom dialog (0 proceed, 1 back, 6 quit)\n",
            answer.answer.c_str());
  // A name the dialog does not list is refused with the whole line, before
  // any choice of it is made.
  for (const auto& [name, value] : answer.values) {
    if (nx::FindComponent(name.c_str()) != nullptr) continue;
    bool fromFile = setupkit::RefuseLastAnswer("the custom dialog has no component " + name);
    nx::Log("CUSTOM refused");
    return fromFile ? 6 : -1;  // the file's setup stops; at the terminal the dialog again
  }
  for (const auto& [name, value] : answer.values) {
    nx::Component* component = nx::FindComponent(name.c_str());
    if (value != "1" && value != "0") {
      if (!setupkit::AnswersFromTerminal()) {
        setupkit::RefuseLastAnswer(name + "=" + value + ": a component is on with 1, off with 0");
        nx::Log("CUSTOM refused");
        return 6;
      }
      fprintf(stderr, "setup: %s=%s: a component is on with 1, off with 0; it stays %s\n", name.c_str(),
              value.c_str(), component->selected ? "on" : "off");
      continue;
    }
    component->selected = value == "1";
  }
  nx::Log("CUSTOM " + std::to_string(result) + "|" + SelectedNames());
  return result;
}

}  // extern "C"
