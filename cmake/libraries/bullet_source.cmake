# Bullet's collision, dynamics and maths, single precision as Debian's libbullet-dev, each
# from the one-file unity source Bullet ships for it.
hb_source_dir(bullet_dir bullet)
add_library(hb_bullet STATIC ${bullet_dir}/src/btBulletCollisionAll.cpp
                             ${bullet_dir}/src/btBulletDynamicsAll.cpp
                             ${bullet_dir}/src/btLinearMathAll.cpp)
add_library(hb::bullet ALIAS hb_bullet)
target_include_directories(hb_bullet SYSTEM PUBLIC ${bullet_dir}/src)
target_compile_options(hb_bullet PRIVATE -w)
