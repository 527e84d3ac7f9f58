// The MQTT blocks' entries in the module's class list and their types in the type library.
#include "core/registry/class_table.h"
#include "io/io_typelib.h"
#include "io/mqtt_publisher_ctrl.h"
#include "io/mqtt_subscriber_ctrl.h"

namespace korvex::io {

void CMqttSubscriberCtrl::registerTypes(automation::TypeLibrary& library) {
    registerIoClass(library, "MqttSubscriber", subscriberInterface(), subscriberEvents());
}

void CMqttPublisherCtrl::registerTypes(automation::TypeLibrary& library) {
    registerIoClass(library, "MqttPublisher", publisherInterface(), publisherEvents());
}

namespace {

// Being at namespace scope, this object is constructed during static initialization, before
// anything calls into the class table. Its order and name id differ from those of the publisher
// below.
const registry::ClassRegistration kMqttSubscriberRegistration{{
    .progId = CMqttSubscriberCtrl::kProgId,
    .className = "CMqttSubscriberCtrl",
    .order = 40,
    .userTypeNameId = 240,
    .bitmapId = 0,
    .insertable = true,
    .miscStatus = registry::kMiscStatusIconic,
    .create =
        [] {
            // The explicit Ref to ControlBase sets the lambda's return type; otherwise it would
            // return a Ref to the concrete class.
            return automation::Ref<control::ControlBase>(
                automation::makeRef<CMqttSubscriberCtrl>());
        },
    .registerTypes = &CMqttSubscriberCtrl::registerTypes,
}};

// The name id 241 is also the one publisherClass() passes to blockClass, so a change has to be
// made in both places.
const registry::ClassRegistration kMqttPublisherRegistration{{
    .progId = CMqttPublisherCtrl::kProgId,
    .className = "CMqttPublisherCtrl",
    .order = 41,
    .userTypeNameId = 241,
    .bitmapId = 0,
    .insertable = true,
    .miscStatus = registry::kMiscStatusIconic,
    .create =
        [] {
            return automation::Ref<control::ControlBase>(automation::makeRef<CMqttPublisherCtrl>());
        },
    .registerTypes = &CMqttPublisherCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::io
