#include "VTUIMenu.h"

namespace Vantrel
{
UIMenu::InputsByLabel UIMenu::keyboardInputsByLabel;
UIMenu::InputsByLabel UIMenu::controllerInputsByLabel;
} // namespace Vantrel
