// The staff screen's input: the order in which its controls are asked each frame, the views,
// pages, member and restaurant stepping and the camera follow of the shown member.
#include "screens/staff/ChefIn.h"

void ChefIn::close_open_command() {
    struct Open {
        int16_t code;
        Button* button;
        Button* ok;
        Button* cancel;
    };
    const Open commands[] = {
        {HIRE_ACTION, &hire_button, &hire_ok_button, &hire_cancel_button},
        {FIRE_ACTION, &fire_button, &fire_ok_button, &fire_cancel_button},
        {TRANSFER_ACTION, &transfer_button, &transfer_ok_button, &transfer_cancel_button},
        {SALARY_ACTION, &raise_button, &raise_ok_button, &raise_cancel_button},
        {ATTACH_ACTION, &o_app_button, &o_app_ok_button, &o_app_cancel_button},
        {DETACH_ACTION, &t_app_button, &t_app_ok_button, &t_app_cancel_button},
        {MYSTERY_ACTION, &mystery_button, &mystery_ok_button, &mystery_cancel_button},
    };
    if (action == NO_ACTION) {
        for (const Open& c : commands)
            c.ok->head.enabled = c.cancel->head.enabled = 0;
        return;
    }
    for (const Open& c : commands)
        if (c.code == action) {
            c.button->pressed = 0;
            c.ok->head.enabled = c.cancel->head.enabled = 0;
        }
}
