#include "kit/SymbolLibrary.h"

#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGlyphRun>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>

#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

namespace qv {

Q_LOGGING_CATEGORY(lcSymbols, "quorvane.symbols")

namespace {

struct SymbolEntry {
    const char* name;
    char32_t codepoint; // Material icon named in the comment
};

// Design symbol name -> Material icon. Keep sorted by family of meaning.
constexpr SymbolEntry kSymbols[] = {
    // Weather and sky
    {"sun.max.fill", 0xe430}, {"sun.max", 0xe430},                 // wb_sunny
    {"sun.min", 0xe1ad}, {"sun.min.fill", 0xe1ad},                  // brightness_low
    {"sun.horizon", 0xe1c6}, {"sun.horizon.fill", 0xe1c6},          // wb_twilight
    {"sunrise", 0xe1c6}, {"sunrise.fill", 0xe1c6},                  // wb_twilight
    {"sunset", 0xe1c6}, {"sunset.fill", 0xe1c6},                    // wb_twilight
    {"cloud", 0xe2bd}, {"cloud.fill", 0xe2bd},                      // cloud
    {"cloud.sun", 0xe3dd}, {"cloud.sun.fill", 0xe3dd},              // filter_drama
    {"cloud.moon", 0xe3dd}, {"cloud.moon.fill", 0xe3dd},            // filter_drama
    // The font has no cloud with rain: these are the cloud, with drops drawn under it.
    {"cloud.rain", 0xe2bd}, {"cloud.rain.fill", 0xe2bd},            // cloud
    {"cloud.drizzle", 0xe2bd}, {"cloud.drizzle.fill", 0xe2bd},      // cloud
    {"cloud.heavyrain", 0xe2bd}, {"cloud.heavyrain.fill", 0xe2bd},  // cloud
    {"cloud.sun.rain", 0xe3dd}, {"cloud.sun.rain.fill", 0xe3dd},    // filter_drama
    {"cloud.bolt", 0xebdb}, {"cloud.bolt.fill", 0xebdb},            // thunderstorm
    {"cloud.bolt.rain", 0xebdb}, {"cloud.bolt.rain.fill", 0xebdb},  // thunderstorm
    {"cloud.snow", 0xe810}, {"cloud.snow.fill", 0xe810},            // cloudy_snowing
    {"snowflake", 0xeb3b},                                          // ac_unit
    {"cloud.fog", 0xe818}, {"cloud.fog.fill", 0xe818},              // foggy
    {"wind", 0xefd8}, {"aqi.medium", 0xefd8},                       // air
    {"tornado", 0xebd5}, {"hurricane", 0xebd5},                     // cyclone
    {"moon", 0xe51c}, {"moon.fill", 0xe51c},                        // dark_mode
    {"moon.stars", 0xea46}, {"moon.stars.fill", 0xea46},            // nights_stay
    {"moon.zzz", 0xef44}, {"moon.zzz.fill", 0xef44},                // bedtime
    {"moonphase.waxing.gibbous", 0xe3a7}, {"moonphase.new.moon", 0xef4a}, // brightness_2, circle
    {"moonrise.fill", 0xef5e}, {"moonset.fill", 0xf036},           // nightlight_round, mode_night
    {"thermometer", 0xe1ff}, {"thermometer.medium", 0xe1ff},        // device_thermostat
    {"drop", 0xe798}, {"drop.fill", 0xe798},                        // water_drop
    {"umbrella", 0xf1ad}, {"umbrella.fill", 0xf1ad},                // umbrella
    {"flame", 0xef55}, {"flame.fill", 0xef55},                      // local_fire_department
    {"sparkles", 0xe65f}, {"sparkle", 0xe65f},                      // auto_awesome
    {"leaf", 0xea35}, {"leaf.fill", 0xea35},                        // eco
    {"globe", 0xe894},                                              // language
    {"globe.europe.africa.fill", 0xe80b}, {"globe.europe.africa", 0xe80b}, // public
    // Power and machine
    {"bolt", 0xea0b}, {"bolt.fill", 0xea0b},                        // bolt
    {"bolt.circle", 0xec1c}, {"bolt.circle.fill", 0xec1c},          // electric_bolt
    {"battery.100", 0xe1a4}, {"battery.100percent", 0xe1a4},        // battery_full
    {"battery.75", 0xebd4}, {"battery.75percent", 0xebd4},          // battery_5_bar
    {"battery.100.bolt", 0xe1a3}, {"battery.100percent.bolt", 0xe1a3}, // battery_charging_full
    {"gauge.medium", 0xe9e4}, {"gauge.with.dots.needle.67percent", 0xe9e4}, {"speedometer", 0xe9e4}, // speed
    {"gauge.with.dots.needle.33percent", 0xe9e4},                   // speed
    {"rectangle.topthird.inset.filled", 0xe069},                    // web_asset
    {"fan", 0xebd5}, {"fan.fill", 0xebd5},                          // cyclone (a spinning fan)
    {"cpu", 0xe322}, {"memorychip", 0xe322},                        // memory
    {"internaldrive", 0xe1db}, {"externaldrive", 0xe1db},           // storage
    {"network", 0xeb2f},                                            // lan
    {"wifi", 0xe63e},                                               // wifi
    {"wifi.slash", 0xe648},                                         // wifi_off
    {"antenna.radiowaves.left.and.right.slash", 0xe0ce},            // portable_wifi_off
    {"lock.doc", 0xe897},                                           // lock
    {"wifi.exclamationmark", 0xe8a9},                               // perm_scan_wifi
    {"wave.3.right.circle.fill", 0xe1a7},                           // bluetooth
    {"laptopcomputer", 0xe31e},                                     // laptop
    {"desktopcomputer", 0xe30a},                                    // computer
    {"apple.logo", 0xef4a},                                         // circle (a neutral mark)
    {"apple.terminal.fill", 0xeb8e}, {"terminal", 0xeb8e},          // terminal
    {"video", 0xe04b}, {"video.fill", 0xe04b},                      // videocam
    {"video.slash", 0xe04c},                                        // videocam_off
    {"mic", 0xe029}, {"mic.fill", 0xe029},                          // mic
    {"mic.slash.fill", 0xe02b},                                     // mic_off
    {"speaker.wave.2.fill", 0xe050}, {"speaker.wave.3.fill", 0xe050}, {"speaker.wave.2.circle.fill", 0xe050}, // volume_up
    {"speaker.slash.fill", 0xe04f},                                 // volume_off
    {"speaker.fill", 0xe04e},                                       // volume_mute
    // Ambient sounds
    {"water.waves", 0xe176},                                        // waves
    {"waveform.path", 0xeb66},                                      // ssid_chart
    {"hifispeaker.fill", 0xe32d},                                   // speaker
    {"headphones", 0xf01f},                                         // headphones
    // Bluetooth devices
    {"keyboard.fill", 0xe312},                                      // keyboard
    {"computermouse.fill", 0xe323},                                 // mouse
    {"rectangle.and.hand.point.up.left.fill", 0xe913},              // touch_app
    {"iphone", 0xe32c},                                             // smartphone
    {"applewatch", 0xe334},                                         // watch
    {"gamecontroller.fill", 0xea28},                                // sports_esports
    {"wave.3.right", 0xe1a7}, {"wave.3.right.circle", 0xe1a7},      // bluetooth
    {"bolt.horizontal.circle", 0xe1a9},                             // bluetooth_disabled
    {"slider.horizontal.3", 0xe429},                                // tune
    {"music.note", 0xe405},                                         // music_note
    {"waveform.path.ecg", 0xeaa2},                                  // monitor_heart
    // Time
    {"clock", 0xe8b5}, {"clock.fill", 0xe8b5},                      // schedule
    {"clock.arrow.circlepath", 0xe889},                             // history
    {"timer", 0xe425},                                              // timer
    {"stopwatch", 0xe01b}, {"stopwatch.fill", 0xe01b},              // av_timer
    {"hourglass", 0xea5c},                                          // hourglass_bottom
    {"calendar", 0xe935},                                           // calendar_today
    {"calendar.badge.clock", 0xe742},                               // edit_calendar
    {"arrow.uturn.backward", 0xe166},                               // undo
    {"chart.pie", 0xe6c4}, {"chart.pie.fill", 0xe6c4},              // pie_chart
    {"rectangle.split.2x1", 0xf06d},                                // splitscreen
    // Content and data
    {"checklist", 0xe6b1},                                          // checklist
    {"chart.bar.xaxis", 0xe26b}, {"chart.bar.fill", 0xe26b},        // bar_chart
    {"chart.line.uptrend.xyaxis", 0xe8e5},                          // trending_up
    {"chart.xyaxis.line", 0xf092},                                  // insights
    {"chevron.left.forwardslash.chevron.right", 0xe86f},            // code
    {"arrow.triangle.branch", 0xe97a},                              // account_tree
    {"note.text", 0xf1fc},                                          // sticky_note_2
    {"quote.opening", 0xe244},                                      // format_quote
    {"photo", 0xe410}, {"photo.fill", 0xe410},                      // photo
    {"photo.stack", 0xe413},                                        // photo_library
    {"books.vertical.fill", 0xe02f},                                // library_books
    {"bookmark", 0xe866}, {"bookmark.fill", 0xe866},                // bookmark
    {"newspaper", 0xeb81}, {"newspaper.fill", 0xeb81},              // newspaper
    {"textformat.size", 0xe262}, {"textformat.abc", 0xe262},        // text_fields
    {"text.alignleft", 0xe236},                                     // format_align_left
    {"text.aligncenter", 0xe234},                                   // format_align_center
    {"text.alignright", 0xe237},                                    // format_align_right
    {"move.3d", 0xe89f},                                            // open_with
    {"function", 0xe24a},                                           // functions
    {"cursorarrow.click", 0xe913},                                  // touch_app
    {"line.3.horizontal.decrease", 0xe152},                         // filter_list
    {"app.dashed", 0xe5c3},                                         // apps
    {"doc.on.clipboard", 0xe14f},                                   // content_paste
    {"doc.on.doc", 0xe14d},                                         // content_copy
    {"text.badge.plus", 0xe89c},                                    // note_add
    {"arrow.up.doc", 0xe9fc},                                       // upload_file
    {"tray.full", 0xe1a1}, {"shippingbox.fill", 0xe1a1},            // inventory_2
    {"folder", 0xe2c7}, {"folder.fill", 0xe2c7},                    // folder
    {"doc", 0xe24d}, {"doc.text", 0xe873},                          // insert_drive_file, description
    {"film", 0xe02c}, {"shippingbox", 0xe149},                      // movie, archive
    {"arrow.down.doc", 0xe2c4}, {"doc.richtext", 0xe415},           // file_download, picture_as_pdf
    {"qrcode", 0xef6b}, {"text.viewfinder", 0xe262},                // qr_code, text_fields
    {"arrow.down.right.and.arrow.up.left", 0xe94d},                 // compress
    {"photo.on.rectangle", 0xe3b6},                                 // collections
    {"dot.radiowaves.left.and.right", 0xe0e5},                      // rss_feed
    {"wifi.exclamationmark", 0xe648},                               // wifi_off
    {"line.3.horizontal.decrease.circle", 0xe152},                  // filter_list
    {"circle.dotted", 0xe836},                                      // radio_button_unchecked
    {"bicycle", 0xe52f}, {"tram.fill", 0xe571},                     // directions_bike, tram
    {"trash", 0xe872}, {"trash.fill", 0xe872},                      // delete
    {"plus.forwardslash.minus", 0xea5f},                            // calculate
    {"eurosign.arrow.trianglehead.counterclockwise.rotate.90", 0xea15}, // euro
    {"bitcoinsign.circle", 0xebc5}, {"bitcoinsign.circle.fill", 0xebc5}, // currency_bitcoin
    {"key.fill", 0xe73c},                                           // key
    {"wrench.adjustable.fill", 0xe869},                             // build
    {"square.2.layers.3d", 0xe53b},                                 // layers
    {"megaphone.fill", 0xef49},                                     // campaign
    // Places and things
    {"house.fill", 0xe88a}, {"house", 0xe88a},                      // home
    {"location.fill", 0xe0c8},                                      // location_on
    {"location", 0xe569}, {"location.slash.fill", 0xf1ef},         // near_me, near_me_disabled
    {"location.magnifyingglass", 0xe1b7},                           // location_searching
    {"mappin.slash", 0xe0c7}, {"mappin.and.ellipse", 0xf1db},       // location_off, location_pin
    {"safari", 0xe87a},                                             // explore
    {"soccerball", 0xea2f},                                         // sports_soccer
    {"pawprint.fill", 0xe91d},                                      // pets
    {"fork.knife", 0xe56c},                                         // restaurant
    {"tennisball.fill", 0xea32},                                    // sports_tennis
    {"battery.25", 0xe19c},                                         // battery_alert
    {"thermometer.high", 0xe1ff},                                   // device_thermostat
    {"person.crop.square", 0xe416},                                 // portrait
    {"person.crop.circle", 0xe853},                                 // account_circle
    {"cup.and.saucer.fill", 0xe541},                                // local_cafe
    {"lightbulb.fill", 0xe0f0}, {"lightbulb", 0xe0f0},              // lightbulb
    {"paperplane.fill", 0xe163},                                    // send
    {"heart.fill", 0xe87d},                                         // favorite
    {"star", 0xe83a},                                               // star_border
    {"star.fill", 0xe838},                                          // star
    {"star.leadinghalf.filled", 0xe839},                            // star_half
    {"square.grid.2x2", 0xe9b0}, {"square.grid.2x2.fill", 0xe9b0},  // grid_view
    {"app.fill", 0xeb36},                                           // square
    {"app.badge.fill", 0xe5c3}, {"display.2", 0xe30c}, {"pause.circle", 0xe036}, // apps, desktop_windows, pause_circle_outline
    {"wand.and.rays", 0xe663}, {"wand.and.stars", 0xe663}, {"wand.and.sparkles", 0xe663}, // auto_fix_high
    // Controls
    {"plus", 0xe145},                                               // add
    {"plus.circle", 0xe148},                                        // add_circle_outline
    {"plus.circle.fill", 0xe147},                                   // add_circle
    {"minus", 0xe15b},                                              // remove
    {"minus.circle.fill", 0xe15c},                                  // remove_circle
    {"xmark", 0xe5cd},                                              // close
    {"xmark.circle", 0xe888},                                       // highlight_off
    {"xmark.circle.fill", 0xe5c9},                                  // cancel
    {"checkmark", 0xe5ca},                                          // check
    {"checkmark.circle.fill", 0xe86c},                              // check_circle
    {"checkmark.seal", 0xef76}, {"checkmark.seal.fill", 0xef76},    // verified
    {"exclamationmark.triangle", 0xe002}, {"exclamationmark.triangle.fill", 0xe002}, // warning
    {"display.trianglebadge.exclamationmark", 0xe99d},              // desktop_access_disabled
    {"info.circle", 0xe88e}, {"info.circle.fill", 0xe88e},          // info
    {"questionmark.square.dashed", 0xeb8b},                         // question_mark
    {"square.dashed", 0xe3c2},                                      // crop_free
    {"square.and.pencil", 0xe3c9}, {"pencil", 0xe3c9},              // edit
    {"gearshape", 0xe8b8}, {"gearshape.fill", 0xe8b8}, {"gear", 0xe8b8}, // settings
    {"paintpalette", 0xe40a}, {"paintpalette.fill", 0xe40a},        // palette
    {"menubar.dock.rectangle", 0xe30e},                             // dock
    {"rectangle.3.group", 0xe8f1}, {"rectangle.3.group.fill", 0xe8f1}, // view_quilt
    {"plus.square.on.square", 0xe39d},                              // add_to_photos
    {"magnifyingglass", 0xe8b6},                                    // search
    {"ellipsis", 0xe5d3}, {"ellipsis.circle", 0xe5d3},              // more_horiz
    {"lock.fill", 0xe897}, {"lock", 0xe897},                        // lock
    {"lock.open.fill", 0xe898},                                     // lock_open
    {"lock.display", 0xe1be},                                       // screen_lock_landscape
    {"lock.shield.fill", 0xe32a},                                   // security
    {"curlybraces", 0xe86f},                                        // code
    // The Custom Widgets page and its element kinds.
    {"puzzlepiece.extension", 0xe87b},                              // extension
    {"lock.shield", 0xe32a},                                        // security
    {"minus.circle", 0xe15d},                                       // remove_circle_outline
    {"arrow.left.and.right", 0xe8d4},                               // swap_horiz
    {"button.horizontal.top.press", 0xe913},                        // touch_app
    {"calendar.day.timeline.left", 0xe8ed},                         // view_day
    {"circle.circle", 0xe837},                                      // radio_button_checked
    {"circle.dashed", 0xe3a2},                                      // blur_circular
    {"circle.grid.3x3.fill", 0xe3ea},                               // grain
    {"gauge.with.needle", 0xe9e4},                                  // speed
    {"number", 0xe9ef},                                             // tag
    {"plusminus.circle", 0xe3ca},                                   // exposure
    {"square.grid.3x3.fill", 0xe5c3},                               // apps
    {"star.square.on.square", 0xe431},                              // collections_bookmark
    {"switch.2", 0xe9f6},                                           // toggle_on
    {"square.on.square", 0xe3e0},                                   // filter_none
    {"eye.fill", 0xe8f4}, {"eye", 0xe8f4},                          // visibility
    {"eye.slash.fill", 0xe8f5}, {"eye.slash", 0xe8f5},              // visibility_off
    {"eye.trianglebadge.exclamationmark", 0xf0dc},                  // privacy_tip
    {"play.fill", 0xe037}, {"pause.fill", 0xe034}, {"stop.fill", 0xe047}, // play_arrow, pause, stop
    {"bell.slash.fill", 0xe7f6},                                    // notifications_off
    {"bell.fill", 0xe7f4},                                          // notifications
    {"circle.dotted", 0xe39e},                                      // adjust
    {"arrow.triangle.pull", 0xe0b3},                                // call_merge
    {"xmark.octagon.fill", 0xe160},                                 // report
    {"arrow.triangle.2.circlepath.circle.fill", 0xe627},            // sync
    {"slash.circle.fill", 0xe14b},                                  // block
    {"questionmark.circle", 0xe8fd},                                // help_outline
    {"forward.fill", 0xe044}, {"backward.fill", 0xe045},            // skip_next, skip_previous
    {"arrow.clockwise", 0xe5d5},                                    // refresh
    {"arrow.counterclockwise", 0xe042},                             // replay
    {"arrow.triangle.2.circlepath", 0xe627},                        // sync
    {"arrow.left.arrow.right", 0xe8d4},                             // swap_horiz
    {"arrow.up.arrow.down", 0xe8d5},                                // swap_vert
    {"arrow.up", 0xe5d8}, {"arrow.down", 0xe5db},                   // arrow_upward, arrow_downward
    {"arrow.right", 0xe5c8}, {"arrow.left", 0xe5c4},                // arrow_forward, arrow_back
    {"arrow.up.right", 0xf1e1},                                     // north_east
    {"arrow.down.right", 0xf1e3}, {"questionmark.circle", 0xe8fd},  // south_east, help_outline
    {"arrow.up.right.circle", 0xe89e},                              // open_in_new
    {"hand.raised", 0xe925},                                        // pan_tool
    {"hand.raised.fill", 0xe925},                                   // pan_tool
    {"arrow.up.left.and.arrow.down.right", 0xe5d0},                 // fullscreen
    {"rectangle.on.rectangle", 0xe3e0},                             // filter_none
    {"cursorarrow.click.2", 0xe913},                                // touch_app
    {"arrow.down.circle.fill", 0xf181},                             // arrow_circle_down
    {"chevron.left", 0xe5cb}, {"chevron.right", 0xe5cc},            // chevron_left, chevron_right
    {"chevron.up", 0xe5ce}, {"chevron.down", 0xe5cf},               // expand_less, expand_more
    {"flag.fill", 0xe153}, {"tablecells", 0xe265},                  // flag, table_chart
    {"chevron.backward", 0xe5cb},                                   // chevron_left
    {"chevron.forward", 0xe5cc}, {"arrow.uturn.backward", 0xe166},  // chevron_right, undo
    {"calendar.badge.checkmark", 0xe614},                           // event_available
    {"brain.head.profile", 0xea4a}, {"cup.and.saucer", 0xe541},     // psychology, local_cafe
    {"figure.walk", 0xe536},                                        // directions_walk
    {"cursorarrow", 0xe323},                                        // mouse
    {"cursorarrow.motionlines", 0xe89f},                            // open_with
    {"hand.draw.fill", 0xe155},                                     // gesture
    {"square.stack.3d.up.fill", 0xe53b},                            // layers
    {"chevron.left.chevron.right", 0xe86f},                         // code
    {"rectangle.on.rectangle", 0xe14d},                             // content_copy
    {"photo.on.rectangle.angled", 0xe413},                          // photo_library
    {"photo.badge.exclamationmark", 0xf116},                        // image_not_supported
    {"square.and.arrow.up", 0xe2c6}, {"square.and.arrow.down", 0xe2c4}, // file_upload, file_download
    {"person.fill", 0xe7fd},                                        // person
    {"hand.point.up.left.fill", 0xe913},                            // touch_app
    // The interaction films' pointer and how-to chips
    {"computermouse", 0xe323}, {"keyboard", 0xe312},                // mouse, keyboard
    {"cursorarrow.rays", 0xe55d}, {"hand.draw", 0xe155},            // my_location, gesture
    {"arrow.up.and.down", 0xe8d5},                                  // swap_vert
    {"arrow.up.forward.app.fill", 0xe89e},                          // open_in_new
    {"doc.on.doc.fill", 0xe14d}, {"doc.fill", 0xe24d},              // content_copy, insert_drive_file
    {"circle", 0xe836}, {"circle.fill", 0xef4a},                    // radio_button_unchecked, circle
    // Badge glyphs of the widget kinds
    {"number.square.fill", 0xe9ef},                                 // tag
    {"textformat", 0xe262},                                         // text_fields
    {"globe.americas.fill", 0xe80b},                                // public
    {"map.fill", 0xe55b},                                           // map
    {"safari.fill", 0xe87a},                                        // explore
    {"airpodspro", 0xf01f},                                         // headphones
    {"airplayaudio", 0xe055},                                       // airplay
    {"display", 0xe30c},                                            // desktop_windows
    {"speaker.slash", 0xe04f},                                      // volume_off
    {"lock.open", 0xe898},                                          // lock_open
    {"internaldrive.fill", 0xe1db},                                 // storage
    {"externaldrive.fill", 0xe1e0},                                 // usb
    {"externaldrive.connected.to.line.below.fill", 0xe1db},         // storage
    {"eject.fill", 0xe8fb},                                         // eject
    {"doc.badge.ellipsis", 0xe8f4},                                 // visibility
    {"sparkles.tv", 0xe333},                                        // tv
    {"camera.viewfinder", 0xe3b0},                                  // camera_alt
    {"ruler", 0xe41c},                                              // straighten
    {"scalemass", 0xeb5f},                                          // scale
    {"coloncurrencysign.circle", 0xeb70},                           // currency_exchange
    {"percent", 0xeb58},                                            // percent
    {"arrow.up.forward.app", 0xe89e},                               // open_in_new
    {"rectangle.split.2x1.fill", 0xf06d},                           // splitscreen
    {"doc.on.clipboard.fill", 0xe14f},                              // content_paste
    {"tray.and.arrow.down.fill", 0xe168},                           // move_to_inbox
    {"photo.stack.fill", 0xe413},                                   // photo_library
    {"cpu.fill", 0xe322},                                           // memory
    {"scope", 0xe55c},                                              // gps_fixed
    {"soccerball.inverse", 0xea2f},                                 // sports_soccer
    {"waveform", 0xe1b8},                                           // graphic_eq
    {"homekit", 0xe88a},                                            // home
    // Shortcuts and Smart Home buttons, the Trash
    {"camera.fill", 0xe412},                                        // photo_camera
    {"message.fill", 0xe0c9},                                       // message
    {"tv.fill", 0xe333},                                            // tv
    {"power", 0xe8ac},                                              // power_settings_new
    {"play.circle.fill", 0xe038},                                   // play_circle_filled
    {"lamp.floor.fill", 0xf02a},                                    // light
    {"door.garage.closed", 0xf011},                                 // garage
    {"blinds.horizontal.closed", 0xec1f},                           // blinds_closed
    {"xmark.bin", 0xe92b},                                          // delete_forever
    // Revenue figures
    {"banknote", 0xef63},                                           // payments
    {"sum", 0xe24a},                                                // functions
    {"building.columns", 0xe84f},                                   // account_balance
    {"person.2", 0xe7fb},                                           // people
    {"creditcard", 0xe870},                                         // credit_card
    {"text.quote", 0xe244},                                         // format_quote
    {"person.crop.square.fill", 0xe416},                            // portrait
    {"ruler.fill", 0xe41c},                                         // straighten
    {"eurosign.circle.fill", 0xea15},                               // euro
    {"wrench.and.screwdriver", 0xe869}, {"wrench.and.screwdriver.fill", 0xe869}, // build
    {"paintbrush.fill", 0xe3ae},                                    // brush
    {"paintbrush.pointed.fill", 0xe243},                            // format_paint
    {"plus.rectangle.on.rectangle", 0xe02e},                        // library_add
    {"checkmark.circle", 0xe92d},                                   // check_circle_outline
    // The Look page, updates and about
    {"eyedropper", 0xe3b8}, {"eyedropper.halffull", 0xe3b8},        // colorize
    {"circle.lefthalf.filled", 0xe3ab},                             // brightness_6
    {"list.bullet.rectangle", 0xe896},                              // list
    {"arrow.down.to.line", 0xe2c4},                                 // file_download
    {"questionmark.circle.fill", 0xe887},                           // help
    {"hand.raised.fill", 0xe925},                                   // pan_tool
    {"quote.bubble.fill", 0xe244},                                  // format_quote
    {"text.bubble.fill", 0xe0b7},                                   // chat
    {"lifepreserver.fill", 0xe0c6},                                 // live_help
    {"link", 0xe157},                                               // link
    // Calculator, Clipboard and App Time
    {"delete.left", 0xe14a},                                        // backspace
    {"list.number", 0xe242},                                        // format_list_numbered
    {"target", 0xe8e1},                                             // track_changes
    {"briefcase.fill", 0xe8f9},                                     // work
    {"bubble.left.and.bubble.right.fill", 0xe0bf},                  // forum
    {"play.rectangle.fill", 0xe63a},                                // ondemand_video
    {"book.fill", 0xea19},                                          // menu_book
    {"doc.text.fill", 0xe873},                                      // description
    {"pencil.tip", 0xe3c9},                                         // edit
    {"tray.full.fill", 0xe156},                                     // inbox
    // Now Playing: the demo players' glyphs, the volume and the up-next list.
    {"cart.fill", 0xe8cc},                                          // shopping_cart
    {"speaker.fill", 0xe04d},                                       // volume_down
    {"speaker.slash", 0xe04f},                                      // volume_off
    {"list.bullet", 0xe241},                                        // format_list_bulleted
    // The ready-made custom widgets' symbols.
    {"airplane", 0xe539},                                           // flight
    {"book.closed.fill", 0xe865},                                   // book
    {"circle.circle.fill", 0xe837},                                 // radio_button_checked
    {"circle.hexagongrid.fill", 0xeb39},                            // hexagon
    {"dollarsign.arrow.circlepath", 0xeb70},                        // currency_exchange
    {"dot.radiowaves.up.forward", 0xe0e5},                          // rss_feed
    {"location.north.line.fill", 0xe55d},                           // navigation
    {"macbook", 0xe320},                                            // laptop_mac
    {"macwindow", 0xe069},                                          // web_asset
    {"party.popper.fill", 0xea65},                                  // celebration
    {"person.crop.circle.badge.checkmark", 0xe174},                 // how_to_reg
    {"rectangle.stack.fill", 0xe3e0},                               // filter_none
    {"waveform.path.ecg.rectangle.fill", 0xeaa2},                   // monitor_heart
    // The custom widget designer: the topic recipes and the symbols it picks for parts.
    {"arrow.up.circle.fill", 0xf182},                               // arrow_circle_up
    {"banknote.fill", 0xef63},                                      // payments
    {"birthday.cake.fill", 0xe7e9},                                 // cake
    {"circle.hexagongrid.circle.fill", 0xea25},                     // token
    {"dollarsign.circle.fill", 0xe227},                             // attach_money
    {"exclamationmark.circle.fill", 0xe000},                        // error
    {"flag.checkered", 0xf06e},                                     // sports_score
    {"gift.fill", 0xe8f6},                                          // card_giftcard
    {"hare.fill", 0xe799},                                          // cruelty_free
    {"humidity.fill", 0xe798},                                      // water_drop
    {"person.3.fill", 0xf233},                                      // groups
    {"plusminus.circle.fill", 0xe3ca},                              // exposure
    {"sterlingsign.circle.fill", 0xeaf1},                           // currency_pound
    {"thermometer.variable", 0xf076},                               // thermostat
    {"yensign.circle.fill", 0xeafb},                                // currency_yen
    // Words the custom-widget importer reads as symbols
    {"alarm.fill", 0xe855}, // alarm
    {"antenna.radiowaves.left.and.right", 0xe8bf}, // settings_input_antenna
    {"at", 0xe0e6}, // alternate_email
    {"bag.fill", 0xf1cc}, // shopping_bag
    {"basketball.fill", 0xea26}, // sports_basketball
    {"beach.umbrella.fill", 0xeb3e}, // beach_access
    {"bed.double.fill", 0xea45}, // king_bed
    {"bird.fill", 0xe00b}, // flutter_dash
    {"building.2.fill", 0xea40}, // apartment
    {"bus.fill", 0xe530}, // directions_bus
    {"car.fill", 0xe531}, // directions_car
    {"cat.fill", 0xe91d}, // pets
    {"diamond.fill", 0xead5}, // diamond
    {"dice.fill", 0xeb40}, // casino
    {"dog.fill", 0xe91d}, // pets
    {"dumbbell.fill", 0xeb43}, // fitness_center
    {"envelope.fill", 0xe0be}, // email
    {"face.smiling.fill", 0xe813}, // sentiment_satisfied
    {"ferry.fill", 0xe532}, // directions_boat
    {"figure.run", 0xe566}, // directions_run
    {"film.fill", 0xe02c}, // movie
    {"fish.fill", 0xf1ea}, // set_meal
    {"football.fill", 0xea29}, // sports_football
    {"graduationcap.fill", 0xe80c}, // school
    {"hand.thumbsup.fill", 0xe8dc}, // thumb_up
    {"hand.wave.fill", 0xe766}, // waving_hand
    {"ladybug.fill", 0xe868}, // bug_report
    {"mappin.circle.fill", 0xe55f}, // place
    {"medal.fill", 0xea3f}, // military_tech
    {"memorychip.fill", 0xe322}, // memory
    {"person.2.fill", 0xe7fb}, // people
    {"person.crop.circle.fill", 0xe853}, // account_circle
    {"phone.fill", 0xe0cd}, // phone
    {"pills.fill", 0xf033}, // medication
    {"scalemass.fill", 0xf039}, // monitor_weight
    {"server.rack", 0xe875}, // dns
    {"shield.fill", 0xe9e0}, // shield
    {"sportscourt.fill", 0xea30}, // sports
    {"tag.fill", 0xe54e}, // local_offer
    {"terminal.fill", 0xeb8e}, // terminal
    {"tree.fill", 0xea63}, // park
    {"trophy.fill", 0xea23}, // emoji_events
    // The custom widget editor's picker, cards and commands
    {"aspectratio.fill", 0xe85b},                                   // aspect_ratio
    {"point.3.connected.trianglepath.dotted", 0xe335},              // device_hub
    {"bell.badge", 0xe004},                                         // notification_important
    {"plus.magnifyingglass", 0xe8ff},                               // zoom_in
    {"minus.magnifyingglass", 0xe900},                              // zoom_out
    {"textformat.size.larger", 0xe245},                             // format_size
    {"rectangle.compress.vertical", 0xe5d6},                        // unfold_less
    {"rectangle.split.3x1", 0xe8ec},                                // view_column
    {"rectangle.split.1x2", 0xe8e9},                                // view_agenda
    {"square.3.layers.3d", 0xe53b},                                 // layers
    {"doc.badge.plus", 0xe89c},                                     // note_add
    {"plus.rectangle", 0xe146},                                     // add_box
    {"arrow.uturn.forward", 0xe15a},                                // redo
    // What's New's older pages and the stacks picture
    {"square.grid.3x3.slash", 0xe3eb},                              // grid_off
    {"square.resize", 0xe85b},                                      // aspect_ratio
    {"rectangle.dashed", 0xe162},                                   // select_all
    {"sidebar.left", 0xe66b},                                       // space_dashboard
    {"circle.square", 0xe920},                                      // rounded_corner
    {"square.stack.fill", 0xe661},                                  // auto_awesome_motion
};

enum class Drops { none, drizzle, rain, heavy };

Drops dropsOf(const QString& name)
{
    static const QHash<QString, Drops> table = [] {
        QHash<QString, Drops> t;
        for (const char* n : {"cloud.rain", "cloud.rain.fill", "cloud.sun.rain", "cloud.sun.rain.fill"})
            t.insert(QString::fromLatin1(n), Drops::rain);
        for (const char* n : {"cloud.drizzle", "cloud.drizzle.fill"})
            t.insert(QString::fromLatin1(n), Drops::drizzle);
        for (const char* n : {"cloud.heavyrain", "cloud.heavyrain.fill"})
            t.insert(QString::fromLatin1(n), Drops::heavy);
        return t;
    }();
    return table.value(name, Drops::none);
}

// The cloud glyph in the upper part of the square, slanted drops below it.
// The symbol font at one pixel size, kept for this thread with its engine
// loaded. Qt's font cache drops an engine nobody holds once it is over its
// budget, and a desktop of many tiles is: a symbol drawn only at a new minute
// then made its engine again through fontconfig every minute.
struct KeptSymbolFont {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics; // holds the engine in use
};
thread_local std::unordered_map<int, KeptSymbolFont> t_keptFonts;

QFont keptFont(const QString& family, int pixel)
{
    using Kept = KeptSymbolFont;
    auto& kept = t_keptFonts;
    thread_local QString keptFamily;
    if (family != keptFamily) {
        kept.clear();
        keptFamily = family;
    }
    auto it = kept.find(pixel);
    if (it == kept.end()) {
        if (kept.size() >= 64)
            kept.clear();
        Kept k;
        k.font = QFont(family);
        k.font.setPixelSize(pixel);
        k.font.setHintingPreference(QFont::PreferNoHinting);
        k.metrics = std::make_unique<QFontMetricsF>(k.font);
        k.metrics->leading(); // loads the engine the glyphs are drawn with
        it = kept.emplace(pixel, std::move(k)).first;
    }
    return it->second.font;
}

// The one glyph the icon font's own map gives the code point `glyph`, as
// shaping it would give it; none where the font lacks it. Shaping would read
// in the font's whole table of ligatures (the icons' names) and build a plan
// of it, on every thread that draws a symbol, for that same glyph.
std::optional<QGlyphRun> mappedGlyph(const QFont& font, const QString& glyph)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return std::nullopt;
    const QList<quint32> indexes = raw.glyphIndexesForString(glyph);
    if (indexes.size() != 1 || indexes.first() == 0)
        return std::nullopt;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions({QPointF()});
    return run;
}

// Laid symbols by size, glyph, direction and engine kind (per thread, bounded).
struct CentredGlyphs {
    struct Laid {
        std::unique_ptr<QTextLayout> layout; // or the glyph alone:
        std::optional<QGlyphRun> run;
        qreal width = 0, height = 0, advance = 0, ascent = 0;
    };
    struct Key {
        int pixel; // of the one symbol font
        QString glyph;
        Qt::LayoutDirection direction;
        bool raster;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return qHash(k.glyph) ^ size_t(k.pixel) * 1000003u ^ size_t(k.direction) << 29 ^ size_t(k.raster) << 30;
        }
    };
    std::unordered_map<Key, Laid, KeyHash> laid;
};
thread_local CentredGlyphs t_centred;

// Draws `glyph` centred in the square of `pixel` at the origin as
// QPainter::drawText(rect, Qt::AlignCenter, glyph) lays and draws it, from a
// line laid once and kept (per thread, as Qt's font engines are, bounded):
// laying the one glyph again cost a symbol most of its paint. A glyph of the
// font's map is kept as that glyph alone, drawn where the line draws it, on
// Qt's raster engine (other engines, which record what is drawn, are given
// the line).
void drawCentredGlyph(QPainter& painter, const QFont& font, const QString& glyph, int pixel)
{
    using Laid = CentredGlyphs::Laid;
    using Key = CentredGlyphs::Key;
    auto& laid = t_centred.laid;
    const QPaintEngine* engine = painter.paintEngine();
    const bool raster = engine && engine->type() == QPaintEngine::Raster;
    Key key{pixel, glyph, painter.layoutDirection(), raster};
    auto it = laid.find(key);
    if (it == laid.end()) {
        if (laid.size() >= 256)
            laid.clear();
        Laid made;
        // A painter's own direction is Auto, which lays a glyph of the map left to right.
        const bool leftToRight = key.direction == Qt::LeftToRight
            || (key.direction == Qt::LayoutDirectionAuto && !glyph.isRightToLeft());
        if (leftToRight && key.raster)
            made.run = mappedGlyph(font, glyph);
        if (made.run) {
            const QRawFont raw = made.run->rawFont();
            made.ascent = raw.ascent();
            made.height = raw.ascent() + raw.descent();
            made.width = made.advance = raw.advancesForGlyphIndexes(made.run->glyphIndexes()).value(0).x();
        } else {
            made.layout = std::make_unique<QTextLayout>(glyph, font);
            QTextOption option;
            option.setTextDirection(key.direction);
            option.setAlignment(Qt::AlignLeft);
            made.layout->setTextOption(option);
            made.layout->setCacheEnabled(true);
            made.layout->beginLayout();
            QTextLine line = made.layout->createLine();
            if (line.isValid()) {
                line.setLineWidth(0x01000000);
                line.setPosition(QPointF(0, 0));
            }
            made.layout->endLayout();
            if (!line.isValid() || made.layout->lineCount() != 1) {
                painter.drawText(QRectF(0, 0, pixel, pixel), Qt::AlignCenter, glyph);
                return;
            }
            // The line's own height, not rounded up as QTextLine::height is.
            made.height = line.ascent() + line.descent();
            made.width = line.naturalTextWidth();
            made.advance = line.horizontalAdvance();
        }
        it = laid.emplace(std::move(key), std::move(made)).first;
    }
    const Laid& l = it->second;
    const QRectF r(0, 0, pixel, pixel);
    const qreal yoff = (r.height() - l.height) / 2;
    // Clipped to the square where the line reaches past it, as drawText does.
    const bool clip = !r.contains(QRectF(r.x() + (r.width() - l.width) / 2, r.y() + yoff, l.width, l.height));
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    const QPointF origin(r.x() + (r.width() - l.advance) / 2, r.y() + yoff);
    if (l.run)
        painter.drawGlyphRun(origin + QPointF(0, l.ascent), *l.run);
    else
        l.layout->lineAt(0).draw(&painter, origin);
    if (clip)
        painter.restore();
}

// The cloud part of a cloud with something under it: the glyph fitted into
// the upper part of the square; empty when the glyph has no outline.
QPainterPath upperCloud(const QFont& font, const QString& glyph, const QRectF& square, const QRectF& unitRoom = {0.06, 0.04, 0.88, 0.56})
{
    const qreal side = square.width();
    QPainterPath cloud;
    if (const std::optional<QGlyphRun> run = mappedGlyph(font, glyph))
        cloud = run->rawFont().pathForGlyph(run->glyphIndexes().first());
    else
        cloud.addText(0, 0, font, glyph);
    const QRectF bounds = cloud.boundingRect();
    if (bounds.isEmpty())
        return {};
    const QRectF room(square.left() + side * unitRoom.x(), square.top() + side * unitRoom.y(), side * unitRoom.width(),
                      side * unitRoom.height());
    const qreal k = std::min(room.width() / bounds.width(), room.height() / bounds.height());
    QTransform fit;
    fit.translate(room.center().x() - bounds.center().x() * k, room.bottom() - bounds.bottom() * k);
    fit.scale(k, k);
    return fit.map(cloud);
}

void drawDrops(QPainter& painter, Drops drops, const QRectF& square, qreal cloudBottom, const QBrush& brush,
               const QList<qreal>& only = {})
{
    const qreal side = square.width();
    const qreal top = cloudBottom + side * 0.07, bottom = square.bottom() - side * 0.03;
    const qreal span = std::max(bottom - top, side * 0.1);
    QList<qreal> columns;
    qreal width = side * 0.075, length = span;
    switch (drops) {
    case Drops::drizzle:
        columns = {0.3, 0.5, 0.7};
        length = span * 0.4;
        break;
    case Drops::rain:
        columns = {0.32, 0.5, 0.68};
        break;
    case Drops::heavy:
        columns = {0.26, 0.42, 0.58, 0.74};
        width = side * 0.09;
        break;
    case Drops::none:
        return;
    }
    if (!only.isEmpty())
        columns = only;
    QPen pen(brush, width, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const qreal slant = span * 0.35;
    for (int i = 0; i < columns.size(); ++i) {
        const qreal x = square.left() + side * columns[i] + slant / 2;
        // Drizzle falls as short strokes, every other one lower.
        const qreal y = drops == Drops::drizzle && i % 2 ? top + span - length : top;
        const qreal f = length / span;
        painter.drawLine(QPointF(x - slant * (y - top) / span, y), QPointF(x - slant * ((y - top) / span + f), y + length));
    }
}

void drawWithDrops(QPainter& painter, const QFont& font, const QString& glyph, Drops drops, const QRectF& square,
                   const QBrush& brush, const QBrush& dropBrush)
{
    const QPainterPath placed = upperCloud(font, glyph, square);
    if (placed.isEmpty())
        return;
    painter.fillPath(placed, brush);
    drawDrops(painter, drops, square, placed.boundingRect().bottom(), dropBrush);
}

// The symbols drawn in their own colours: glyphs of the icon font laid over
// each other, each in its colour (the sun yellow, the cloud white, the drops
// blue, the bolt yellow).
enum class ColourForm { none, sun, cloudSun, drops, sunDrops, bolt, boltDrops, umbrella, horizon };

ColourForm colourFormOf(const QString& name)
{
    static const QHash<QString, ColourForm> table = [] {
        QHash<QString, ColourForm> t;
        const auto add = [&t](ColourForm form, std::initializer_list<const char*> names) {
            for (const char* n : names)
                t.insert(QString::fromLatin1(n), form);
        };
        add(ColourForm::sun, {"sun.max", "sun.max.fill", "sun.min", "sun.min.fill"});
        add(ColourForm::cloudSun, {"cloud.sun", "cloud.sun.fill"});
        add(ColourForm::drops, {"cloud.rain", "cloud.rain.fill", "cloud.drizzle", "cloud.drizzle.fill", "cloud.heavyrain",
                                "cloud.heavyrain.fill"});
        add(ColourForm::sunDrops, {"cloud.sun.rain", "cloud.sun.rain.fill"});
        add(ColourForm::bolt, {"cloud.bolt", "cloud.bolt.fill"});
        add(ColourForm::boltDrops, {"cloud.bolt.rain", "cloud.bolt.rain.fill"});
        add(ColourForm::umbrella, {"umbrella", "umbrella.fill"});
        add(ColourForm::horizon, {"sunrise", "sunrise.fill", "sunset", "sunset.fill", "sun.horizon", "sun.horizon.fill"});
        return t;
    }();
    return table.value(name, ColourForm::none);
}

const QColor kSunYellow = QColor::fromRgbF(1.0f, 0.80f, 0.22f);
const QColor kCloudWhite = QColor::fromRgbF(0.98f, 0.98f, 0.99f);
const QColor kDropBlue = QColor::fromRgbF(0.30f, 0.62f, 1.0f);
const QColor kBoltYellow = QColor::fromRgbF(1.0f, 0.84f, 0.16f);

QString findFontFile()
{
    const QString env = qEnvironmentVariable("QVX_SYMBOL_FONT");
    if (!env.isEmpty() && QFile::exists(env))
        return env;
    const QString debian = QStringLiteral(
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
    return QFile::exists(debian) ? debian : QString();
}

} // namespace

void letGoOfLaidSymbols()
{
    t_centred.laid.clear();
}

void loadSymbolFontsAgain()
{
    for (const auto& [pixel, kept] : t_keptFonts)
        kept.metrics->leading();
}

SymbolLibrary& SymbolLibrary::instance()
{
    static SymbolLibrary library;
    return library;
}

SymbolLibrary::SymbolLibrary()
{
    m_table.reserve(int(std::size(kSymbols)));
    for (const SymbolEntry& e : kSymbols)
        m_table.insert(QString::fromLatin1(e.name), e.codepoint);
    const QString file = findFontFile();
    const int id = file.isEmpty() ? -1 : QFontDatabase::addApplicationFont(file);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty())
        qCWarning(lcSymbols) << "The symbol font could not be loaded; symbols will not be drawn.";
    else
        m_family = families.first();
}

bool SymbolLibrary::isNamed(const QString& name)
{
    static const QSet<QString> names = [] {
        QSet<QString> out;
        out.reserve(int(std::size(kSymbols)));
        for (const SymbolEntry& e : kSymbols)
            out.insert(QString::fromLatin1(e.name));
        return out;
    }();
    return names.contains(name);
}

bool SymbolLibrary::contains(const QString& name) const
{
    return m_table.contains(name);
}

char32_t SymbolLibrary::codepoint(const QString& name) const
{
    return m_table.value(name, 0);
}

QStringList SymbolLibrary::names() const
{
    QStringList out = m_table.keys();
    out.sort();
    return out;
}

void SymbolLibrary::reportMissing(const QString& name)
{
    if (name.isEmpty())
        return;
    const std::lock_guard hold(m_reportedLock);
    if (!m_reported.contains(name)) {
        m_reported.insert(name);
        qCWarning(lcSymbols).noquote() << "No glyph for the symbol" << name << "- it is left out.";
    }
}

bool SymbolLibrary::hasColourForm(const QString& name) { return colourFormOf(name) != ColourForm::none; }

bool SymbolLibrary::drawInColour(QPainter& painter, const QString& name, const QRectF& rect)
{
    const ColourForm form = colourFormOf(name);
    const char32_t cp = codepoint(name);
    if (form == ColourForm::none || cp == 0)
        return false;
    const qreal side = std::min(rect.width(), rect.height());
    if (m_family.isEmpty() || !(side > 0) || !std::isfinite(side))
        return false;
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const auto part = [&square, side](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(square.left() + side * x, square.top() + side * y, side * w, side * h);
    };
    const auto glyphIn = [this, &painter](char32_t glyph, const QRectF& r, const QColor& c) { drawGlyph(painter, glyph, r, c); };
    const int pixel = std::clamp(int(std::lround(side)), 1, 4096);
    const QFont font = keptFont(m_family, pixel);
    const char32_t cloudGlyph = 0xe2bd;
    const QString cloud = QString::fromUcs4(&cloudGlyph, 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (form) {
    case ColourForm::none:
        break;
    case ColourForm::sun:
        glyphIn(cp, square, kSunYellow);
        break;
    case ColourForm::cloudSun:
        glyphIn(0xe430, part(0.36, 0.02, 0.62, 0.62), kSunYellow);
        glyphIn(0xe2bd, part(0.0, 0.24, 0.86, 0.86), kCloudWhite);
        break;
    case ColourForm::drops:
    case ColourForm::sunDrops: {
        if (form == ColourForm::sunDrops)
            glyphIn(0xe430, part(0.44, 0.0, 0.54, 0.54), kSunYellow);
        const QPainterPath placed = form == ColourForm::sunDrops ? upperCloud(font, cloud, square, {0.04, 0.16, 0.78, 0.46})
                                                                 : upperCloud(font, cloud, square);
        painter.fillPath(placed, kCloudWhite);
        drawDrops(painter, dropsOf(name) == Drops::none ? Drops::rain : dropsOf(name), square, placed.boundingRect().bottom(),
                  kDropBlue);
        break;
    }
    case ColourForm::bolt:
    case ColourForm::boltDrops: {
        const QPainterPath placed = upperCloud(font, cloud, square);
        painter.fillPath(placed, kCloudWhite);
        const qreal below = (placed.boundingRect().bottom() - square.top()) / side;
        glyphIn(0xea0b, part(0.25, below - 0.1, 0.5, 1.1 - below), kBoltYellow);
        if (form == ColourForm::boltDrops)
            drawDrops(painter, Drops::rain, square, placed.boundingRect().bottom(), kDropBlue, {0.2, 0.8});
        break;
    }
    case ColourForm::umbrella:
    case ColourForm::horizon: {
        // One glyph, its upper part (the canopy, the sun) in colour.
        const qreal split = form == ColourForm::umbrella ? 0.58 : 0.70;
        glyphIn(cp, square, kCloudWhite);
        painter.setClipRect(part(0, 0, 1, split), Qt::IntersectClip);
        glyphIn(cp, square, form == ColourForm::umbrella ? kDropBlue : kSunYellow);
        break;
    }
    }
    painter.restore();
    return true;
}

void SymbolLibrary::drawGlyph(QPainter& painter, char32_t cp, const QRectF& rect, const QBrush& brush)
{
    const qreal side = std::min(rect.width(), rect.height());
    if (m_family.isEmpty() || !(side > 0) || !std::isfinite(side))
        return;
    // The icons are drawn on a square em; a whole pixel size, scaled, keeps any size exact.
    const int pixel = std::clamp(int(std::lround(side)), 1, 4096);
    const QFont font = keptFont(m_family, pixel);
    const qreal k = side / pixel;
    const QString glyph = QString::fromUcs4(&cp, 1);
    // The caller's font and pen come back with the transform: text drawn next is not set in the icon font.
    const QTransform old = painter.worldTransform();
    const QFont oldFont = painter.font();
    const QPen oldPen = painter.pen();
    QTransform local;
    local.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    local.scale(k, k);
    painter.setTransform(local, true);
    painter.setFont(font);
    // The brush was laid over `rect`; keep it there under the glyph's scaling.
    QBrush b = brush;
    b.setTransform(b.transform() * local.inverted());
    painter.setPen(QPen(b, 0));
    // The font's ascent is its em square, so the glyph's box starts at the top.
    drawCentredGlyph(painter, font, glyph, pixel);
    painter.setWorldTransform(old);
    painter.setFont(oldFont);
    painter.setPen(oldPen);
}

bool SymbolLibrary::draw(QPainter& painter, const QString& name, const QRectF& rect, const QBrush& brush)
{
    const char32_t cp = codepoint(name);
    if (cp == 0) {
        reportMissing(name);
        return false;
    }
    const qreal side = std::min(rect.width(), rect.height());
    if (m_family.isEmpty() || !(side > 0) || !std::isfinite(side))
        return false;
    if (const Drops drops = dropsOf(name); drops != Drops::none) {
        const int pixel = std::clamp(int(std::lround(side)), 1, 4096);
        const QFont font = keptFont(m_family, pixel);
        const QString glyph = QString::fromUcs4(&cp, 1);
        const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        drawWithDrops(painter, font, glyph, drops, square, brush, brush);
        painter.restore();
        return true;
    }
    drawGlyph(painter, cp, rect, brush);
    return true;
}

} // namespace qv
