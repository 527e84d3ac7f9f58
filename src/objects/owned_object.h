#pragma once
// The base of the scale and indicator objects: an automation object with a plain back pointer
// to its owner, which it tells about every accepted change and every refused write (the owner
// notification contract of owner.h). With no owner nothing is reported.

#include "core/automation/dispatch.h"
#include "objects/object_messages.h"
#include "objects/owner.h"

namespace korvex::objects {

class OwnedObject : public automation::Dispatch {
public:
    explicit OwnedObject(ObjectOwner* owner) : owner_(owner) {}

    ObjectOwner* owner() const { return owner_; }
    // The owner calls setOwner(nullptr) when it goes away while a script still holds the object.
    void setOwner(ObjectOwner* owner) { owner_ = owner; }

protected:
    void notifyOwner(OwnerCommand command) {
        if (owner_) owner_->onCmdMsg(command, 0, this);
    }
    void refuse(ObjectMessage message) {
        if (owner_) owner_->onCmdMsg(kCommandRejected, message, this);
    }
    // Notifies `command` when accepted, else refuses with the message.
    void report(ObjectMessage result, OwnerCommand command) {
        if (result == kMessageAccepted)
            notifyOwner(command);
        else
            refuse(result);
    }

private:
    ObjectOwner* owner_;
};

} // namespace korvex::objects
