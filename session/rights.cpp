#include "session/rights.h"

namespace kalvenor::rights {

bool enabled(Command command, const Rights& user, bool rowSelected)
{
    switch (command) {
    case Command::Novy:
    case Command::AutoSex:
    case Command::ImportCsv:
        return user.canEditData;
    case Command::Upravit:
    case Command::Foto:
    case Command::Zmazat:
        return rowSelected && user.canEditData;
    case Command::Kalvenor:
        return rowSelected && user.canPrint;
    case Command::ExportCsv:
    case Command::PublishWeb:
        return user.canPrint;
    case Command::SettingsMenu:
        return user.settings;
    case Command::ManageOtherUsers:
    case Command::UserRightBox:
    case Command::BreederChange:
        return user.canManageUsers;
    }
    return false;
}

} // namespace kalvenor::rights
