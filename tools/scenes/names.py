"""Object names and tags that the game's C++ code looks up or compares: each is written once,
here, and the generators use these constants. Renaming one means renaming it in the C++
named beside it, in the same commit."""

# The pedal buttons of a level: ForwardButton::object_name and BackButton::object_name
# (driving/pedal_buttons.hpp), which CarUserControl and the keyboard and gamepad find by name.
FORWARD = "Forward"
BACKWARD = "BackWard"

# The root of every car template. The race setup's copy is "Car(Clone)", the name the position
# gates look for (race/position_gates.cpp) and the automation scripts use.
CAR = "Car"
CAR_COPY = CAR + "(Clone)"

# The player's car carries this tag: the cameras (driving/cameras.cpp), the speed read-outs
# (driving/analogue_speed_behaviour.cpp) and what rides with the car (race/ride_with_player.cpp)
# find it by tag.
PLAYER_TAG = "Player"

# The car's nose collider, the first of the car to reach a trigger: the position gates and the
# finish (race/position_gates.cpp, race/race_outcome.cpp) tell the car's arrival by its tag.
CAR_POS = "CarPos"
CAR_POS_TAG = "CarPos"

# Tags of what the car bumps into, as its `collision` component tells them apart
# (race/race_outcome.cpp): an obstacle shows the game-over menu, a "win" object the second menu.
OBSTACLE_TAG = "col"
WIN_TAG = "win"
