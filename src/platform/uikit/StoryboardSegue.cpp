/*
 * Passes a value to the segue's destination controller; returns false when there is no destination
 * or the destination does not set it.
 */
#include "platform/uikit/StoryboardSegue.h"

#include "platform/uikit/ViewController.h"

bool StoryboardSegue::setDestinationValue(const char* key, const QVariant& value) const {
    return m_destination && m_destination->setValueForKey(key, value);
}
