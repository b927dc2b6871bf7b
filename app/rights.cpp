#include "app/rights.h"

namespace kalvenor::rights {

bool enabled(Command command, const CurrentUserRecord& user, bool rowSelected)
{
    switch (command) {
    case Command::Novy:
        return user.canEditData;
    case Command::Upravit:
    case Command::Foto:
    case Command::Zmazat:
        return rowSelected && user.canEditData;
    case Command::Kalvenor:
        return rowSelected && user.canPrint;
    case Command::ManageOtherUsers:
    case Command::UserRightBox:
    case Command::BreederChange:
        return user.canManageUsers;
    }
    return false;
}

} // namespace kalvenor::rights
