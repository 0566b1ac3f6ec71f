target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RegisterMasterDataWindows.cpp
)
