#pragma once
#include <string>
#include <variant>

namespace nh {

class GameObject;

// The argument of a message sent by name (SendMessage).
using MessageArg = std::variant<std::monostate, bool, int, float, std::string, GameObject*>;

}  // namespace nh
