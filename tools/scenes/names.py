"""Object names and tags that the game's C++ code looks up: each is written once, here, and the
generators use these constants. Renaming one means renaming it in the C++ named beside it."""

# The pedal buttons of a level, found by name by CarUserControl (driving/car_user_control.cpp)
# and pressed by name by the keyboard and gamepad (platform/app/driving_controls.cpp).
FORWARD = "Forward"
BACKWARD = "BackWard"

# The root of every car template. The race setup's copy is "Car(Clone)", the name the automation
# script (platform/app/script.cpp) and the window's debug read-out (platform/app/window_app.cpp)
# look for.
CAR = "Car"
CAR_COPY = CAR + "(Clone)"

# The player's car carries this tag: the chase and minimap cameras find it by tag
# (driving/cameras.cpp).
PLAYER_TAG = "Player"

# The car's nose collider: the race's triggers tell the car's arrival by this tag.
CAR_POS = "CarPos"
CAR_POS_TAG = "CarPos"
